// Downloads in the browser: the page's fetch() in place of libcurl, behind the same interface and with
// the same limits and refusals. file:// addresses name files of the page's own file system (the
// shipped assets), read at once under the same checks as on the desktop.
//
// The browser calls back between frames (never inside a frame); a transfer's result is kept until
// the next poll(), which hands it to its callback on the main loop as the desktop build does.
#include "platform/http.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/log.h"

namespace deuce {
namespace {

// The browser follows redirects itself (http and https only, like the desktop) and reports the final
// address; credentials and cookies of the page are never sent to another site.
// The key names the transfer in the page: downloads object, slot and generation.
// clang-format off
EM_JS(void, page_fetch_start, (int owner, int index, int generation, const char* url, int is_post,
                               const char* body, int body_length, const char* headers,
                               double connect_ms, double total_ms, double max_bytes), {
    const key = owner + ":" + index + ":" + generation;
    const fetches = Module.deuceFetches || (Module.deuceFetches = {});
    const controller = new AbortController();
    const entry = { controller: controller, reason: "" };
    fetches[key] = entry;
    const stop = function(reason) { if (!entry.reason) entry.reason = reason; controller.abort(); };
    const connect_timer = setTimeout(function() { stop("connect"); }, connect_ms);
    const total_timer = setTimeout(function() { stop("timeout"); }, total_ms);
    // The result waits in the page until the next poll() takes it.
    const finish = function(status, bytes, error) {
        clearTimeout(connect_timer);
        clearTimeout(total_timer);
        if (fetches[key] !== entry) return;  // cancelled: nobody waits for it
        entry.result = { status: status, bytes: bytes, error: error || "" };
    };
    const init = { method: is_post ? "POST" : "GET", redirect: "follow", credentials: "omit",
                   signal: controller.signal, headers: {} };
    const lines = UTF8ToString(headers).split("\n");
    for (const line of lines) {
        const colon = line.indexOf(":");
        if (colon > 0) init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
    }
    if (is_post) init.body = HEAPU8.slice(body, body + body_length);
    fetch(UTF8ToString(url), init).then(async function(response) {
        clearTimeout(connect_timer);
        const reader = response.body ? response.body.getReader() : null;
        const chunks = [];
        let total = 0;
        while (reader) {
            const part = await reader.read();
            if (part.done) break;
            total += part.value.length;
            if (total > max_bytes) {
                stop("too large");
                finish(response.status, null, "too large");
                return;
            }
            chunks.push(part.value);
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const c of chunks) { bytes.set(c, at); at += c.length; }
        finish(response.status, bytes, "");
    }).catch(function(error) {
        const why = entry.reason === "connect" ? "connect time-out"
                  : entry.reason === "timeout" ? "time-out"
                  : entry.reason === "too large" ? "too large"
                  : "cannot reach the address: " + (error && error.message ? error.message : error);
        finish(0, null, why);
    });
});

// 1 and the outputs filled (body and error in fresh memory, freed by the caller) once the fetch ended.
EM_JS(int, page_fetch_take, (int owner, int index, int generation, int* status, char** data, int* length,
                             char** error), {
    const fetches = Module.deuceFetches;
    const key = owner + ":" + index + ":" + generation;
    const entry = fetches && fetches[key];
    if (!entry || !entry.result) return 0;
    delete fetches[key];
    const r = entry.result;
    HEAP32[status >> 2] = r.status;
    let p = 0;
    if (r.bytes && r.bytes.length) {
        p = _malloc(r.bytes.length);
        HEAPU8.set(r.bytes, p);
    }
    HEAP32[data >> 2] = p;
    HEAP32[length >> 2] = r.bytes ? r.bytes.length : 0;
    HEAP32[error >> 2] = r.error ? allocateUTF8(r.error) : 0;
    return 1;
});

EM_JS(void, page_fetch_cancel, (int owner, int index, int generation), {
    const fetches = Module.deuceFetches;
    const key = owner + ":" + index + ":" + generation;
    if (!fetches || !fetches[key]) return;
    const entry = fetches[key];
    delete fetches[key];
    entry.reason = "cancelled";
    entry.controller.abort();
});

EM_JS(char*, page_resolve_address, (const char* base, const char* reference), {
    try {
        return allocateUTF8(new URL(UTF8ToString(reference), UTF8ToString(base)).href);
    } catch (e) {
        try { return allocateUTF8(new URL(UTF8ToString(reference)).href); } catch (e2) { return 0; }
    }
});

EM_JS(char*, page_file_path, (const char* url), {
    try {
        const u = new URL(UTF8ToString(url));
        if (u.protocol !== "file:" || (u.hostname && u.hostname !== "localhost")) return 0;
        return allocateUTF8(decodeURIComponent(u.pathname));
    } catch (e) { return 0; }
});
// clang-format on

// Reads a file:// address of the page's file system with the desktop's checks; empty on success.
std::string read_file(std::string_view url, std::int64_t max_bytes, std::string& body) {
    const std::string text(url);
    char* decoded = page_file_path(text.c_str());
    if (!decoded) return "refused: not a local file address";
    const std::filesystem::path file(decoded);
    std::free(decoded);
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(st)) return "no such file";
    if (!std::filesystem::is_regular_file(st)) return "not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > static_cast<std::uintmax_t>(max_bytes))
        return "too large: more than " + std::to_string(max_bytes) + " bytes";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the file";
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return {};
}

}  // namespace

std::string resolve_address(std::string_view base, std::string_view reference) {
    if (reference.empty()) return {};
    const std::string b(base);
    const std::string r(reference);
    char* full = page_resolve_address(b.c_str(), r.c_str());
    if (!full) return {};
    std::string out(full);
    std::free(full);
    return out;
}

struct Downloads::Transfer {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool in_use = false;
    bool ended = false;    // waiting for its callback
    bool in_page = false;  // the page's fetch is running
    std::int64_t max_bytes = 0;
    Download_Result result;
    Download_Done done;
};

Downloads::Downloads(const Download_Limits& defaults) : defaults_(defaults) {}

Downloads::~Downloads() {
    for (std::unique_ptr<Transfer>& t : slots_)
        if (t->in_use) release(*t);
}

Download_Id Downloads::start(std::string_view url, const Download_Limits& limits, bool is_post, std::string body,
                             const std::vector<std::string>& headers, Download_Done done) {
    std::uint32_t index = 0;
    while (index < slots_.size() && slots_[index]->in_use) ++index;
    if (index == slots_.size()) slots_.push_back(std::make_unique<Transfer>());
    Transfer& t = *slots_[index];
    t.index = index;
    t.generation = t.generation + 1 == 0 ? 1 : t.generation + 1;
    t.in_use = true;
    t.ended = false;
    t.in_page = false;
    t.max_bytes = limits.max_bytes;
    t.result = Download_Result();
    t.result.url = std::string(url);
    t.done = std::move(done);
    ++active_;
    const Download_Id id{index, t.generation};

    // Refusals and files end at once, but their callbacks still wait for the next poll.
    const std::string scheme = address_scheme(url);
    std::string refusal;
    if (is_post && scheme != "http" && scheme != "https")
        refusal = "refused: only http and https addresses take posts";
    else if (scheme != "http" && scheme != "https" && scheme != "file")
        refusal = "refused: only http, https and file addresses are downloaded";
    else if (scheme == "file")
        refusal = read_file(url, limits.max_bytes, t.result.body);
    if (!refusal.empty() || scheme == "file") {
        if (!refusal.empty()) {
            t.result.error = refusal + " (" + address_for_log(url) + ")";
            t.result.body.clear();
        }
        t.ended = true;
        finished_.push_back(id);
        return id;
    }

    // No header of our own: a custom one would make every request to another site ask first.
    std::string header_lines;
    for (const std::string& h : headers) header_lines += h + "\n";
    t.in_page = true;
    page_fetch_start(static_cast<int>(reinterpret_cast<std::uintptr_t>(this)), static_cast<int>(index),
                     static_cast<int>(t.generation), t.result.url.c_str(), is_post ? 1 : 0, body.data(),
                     static_cast<int>(body.size()), header_lines.c_str(),
                     static_cast<double>(limits.connect_timeout) * 1000.0, static_cast<double>(limits.timeout) * 1000.0,
                     static_cast<double>(limits.max_bytes));
    return id;
}

Downloads::Transfer* Downloads::resolve(Download_Id id) const {
    if (!id.valid() || id.index >= slots_.size()) return nullptr;
    Transfer* t = slots_[id.index].get();
    return t->in_use && t->generation == id.generation ? t : nullptr;
}

bool Downloads::pending(Download_Id id) const { return resolve(id) != nullptr; }

void Downloads::cancel(Download_Id id) {
    if (Transfer* t = resolve(id)) release(*t);
}

void Downloads::release(Transfer& t) {
    if (t.in_page) {
        page_fetch_cancel(static_cast<int>(reinterpret_cast<std::uintptr_t>(this)), static_cast<int>(t.index),
                          static_cast<int>(t.generation));
        t.in_page = false;
    }
    t.done = nullptr;
    t.in_use = false;
    t.ended = false;
    --active_;
}

void Downloads::poll() {
    if (active_ == 0 || polling_) return;
    polling_ = true;
    const int owner = static_cast<int>(reinterpret_cast<std::uintptr_t>(this));
    for (std::unique_ptr<Transfer>& slot : slots_) {
        Transfer& t = *slot;
        if (!t.in_use || !t.in_page) continue;
        int status = 0;
        char* data = nullptr;
        int length = 0;
        char* error = nullptr;
        if (!page_fetch_take(owner, static_cast<int>(t.index), static_cast<int>(t.generation), &status, &data, &length,
                             &error))
            continue;
        t.in_page = false;
        Download_Result& r = t.result;
        r.status = status;
        if (data) r.body.assign(data, static_cast<std::size_t>(length));
        const std::string why = error ? error : "";
        std::free(data);
        std::free(error);
        if (why == "too large")
            r.error = "too large: more than " + std::to_string(t.max_bytes) + " bytes";
        else if (!why.empty())
            r.error = why;
        else if (r.status < 200 || r.status >= 300)
            r.error = "HTTP " + std::to_string(r.status);
        if (!r.error.empty()) {
            r.error += " (" + address_for_log(r.url) + ")";
            r.body.clear();
        }
        t.ended = true;
        finished_.push_back(Download_Id{t.index, t.generation});
    }
    // Callbacks may start or cancel transfers; those started now are delivered on a later pass.
    const std::size_t count = finished_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Transfer* t = resolve(finished_[i]);
        if (!t || !t->ended) continue;
        Download_Result result = std::move(t->result);
        Download_Done done = std::move(t->done);
        release(*t);
        if (done) done(result);
    }
    finished_.erase(finished_.begin(), finished_.begin() + static_cast<std::ptrdiff_t>(count));
    polling_ = false;
}

}  // namespace deuce
