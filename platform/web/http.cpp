// The browser's transport for the engine's downloads (platform/http_transport.h): the page's fetch()
// in place of libcurl. file:// addresses name files of the page's own file system (the shipped
// assets), checked by the front and read at once.
//
// The browser calls back between frames (never inside a frame); a transfer's result is kept in the
// page until the next collect() takes it, and the front hands it to its callback on the main loop.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/http_transport.h"
#include "platform/log.h"

namespace deuce {
namespace {

// The browser follows redirects itself (http and https only, like the desktop) and reports the final
// address; credentials and cookies of the page are never sent to another site.
// The key names the transfer in the page: the transport, the slot and its generation.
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
    const asked = UTF8ToString(url);
    fetch(asked, init).then(async function(response) {
        clearTimeout(connect_timer);
        // What was asked over https is never taken from a plain http address.
        if (asked.toLowerCase().startsWith("https:") && response.url && response.url.startsWith("http:")) {
            stop("insecure redirect");
            finish(0, null, "redirect refused: an https address is followed to https only");
            return;
        }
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

// The file the front checked; empty on success.
std::string read_file(const std::string& path, std::string& body) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the file";
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return {};
}

class Fetch_Transport final : public Http_Transport {
public:
    ~Fetch_Transport() override {
        for (const Download_Id id : in_page_)
            page_fetch_cancel(owner(), static_cast<int>(id.slot), static_cast<int>(id.generation));
    }

    std::string problem() const override { return {}; }

    void start(Download_Id id, Transfer_Request request) override {
        if (address_scheme(request.url) == "file") {
            Transfer_End end;
            end.id = id;
            std::string path;
            local_file_path(request.url, path);
            end.error = read_file(path, end.body);
            if (static_cast<std::int64_t>(end.body.size()) > request.limits.max_bytes) end.too_large = true;
            ended_.push_back(std::move(end));
            return;
        }
        // No header of our own: a custom one would make every request to another site ask first.
        std::string header_lines;
        for (const std::string& h : request.headers) header_lines += h + "\n";
        in_page_.push_back(id);
        page_fetch_start(owner(), static_cast<int>(id.slot), static_cast<int>(id.generation), request.url.c_str(),
                         request.is_post ? 1 : 0, request.body.data(), static_cast<int>(request.body.size()),
                         header_lines.c_str(), static_cast<double>(request.limits.connect_timeout) * 1000.0,
                         static_cast<double>(request.limits.timeout) * 1000.0,
                         static_cast<double>(request.limits.max_bytes));
    }

    void cancel(Download_Id id) override {
        for (std::size_t i = 0; i < in_page_.size(); ++i) {
            if (!(in_page_[i] == id)) continue;
            page_fetch_cancel(owner(), static_cast<int>(id.slot), static_cast<int>(id.generation));
            in_page_[i] = in_page_.back();
            in_page_.pop_back();
            return;
        }
    }

    void collect(std::vector<Transfer_End>& out) override {
        for (Transfer_End& e : ended_) out.push_back(std::move(e));
        ended_.clear();
        for (std::size_t i = 0; i < in_page_.size();) {
            const Download_Id id = in_page_[i];
            int status = 0;
            char* data = nullptr;
            int length = 0;
            char* error = nullptr;
            if (!page_fetch_take(owner(), static_cast<int>(id.slot), static_cast<int>(id.generation), &status, &data,
                                 &length, &error)) {
                ++i;
                continue;
            }
            Transfer_End end;
            end.id = id;
            end.status = status;
            if (data) end.body.assign(data, static_cast<std::size_t>(length));
            const std::string why = error ? error : "";
            std::free(data);
            std::free(error);
            if (why == "too large")
                end.too_large = true;
            else
                end.error = why;
            out.push_back(std::move(end));
            in_page_[i] = in_page_.back();
            in_page_.pop_back();
        }
    }

private:
    // Names this transport's fetches in the page, beside the slot and generation.
    int owner() const { return static_cast<int>(reinterpret_cast<std::uintptr_t>(this)); }

    std::vector<Download_Id> in_page_;
    std::vector<Transfer_End> ended_;  // file reads, taken by the next collect()
};

}  // namespace

std::unique_ptr<Http_Transport> make_http_transport() { return std::make_unique<Fetch_Transport>(); }

bool local_file_path(std::string_view url, std::string& path) {
    const std::string text(url);
    char* decoded = page_file_path(text.c_str());
    if (!decoded) return false;
    path = decoded;
    std::free(decoded);
    return true;
}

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

}  // namespace deuce
