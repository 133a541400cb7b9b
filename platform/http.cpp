#include "platform/http.h"

#include <curl/curl.h>

#include <cstdlib>
#include <system_error>

#include "platform/log.h"

namespace deuce {
namespace {

const char* const k_user_agent = "Deuce/" DEUCE_VERSION;
const long k_max_redirects = 5;

// Local servers are never reached through a proxy; the proxy's own exceptions still count.
std::string no_proxy_list() {
    std::string list = "localhost,127.0.0.1,::1";
    const char* env = std::getenv("no_proxy");
    if (!env || !*env) env = std::getenv("NO_PROXY");
    if (env && *env) list = std::string(env) + "," + list;
    return list;
}

// Empty when the file:// address names a regular file no bigger than the limit. Checked before curl
// opens it: a pipe or a device would block the frame that reads it.
std::string check_file(std::string_view url, std::int64_t max_bytes) {
    CURLU* u = curl_url();
    const std::string text(url);
    std::string problem;
    char* host = nullptr;
    char* path = nullptr;
    if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        problem = "refused: not a local file address";
    } else {
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        if (host && *host && std::string_view(host) != "localhost") problem = "refused: not a local file address";
        if (problem.empty() && curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK)
            problem = "not a valid file address";
    }
    if (problem.empty()) {
        std::error_code ec;
        const std::filesystem::path file(path);
        const std::filesystem::file_status st = std::filesystem::status(file, ec);
        if (ec || !std::filesystem::exists(st)) {
            problem = "no such file";
        } else if (!std::filesystem::is_regular_file(st)) {
            problem = "not a regular file";
        } else {
            const std::uintmax_t size = std::filesystem::file_size(file, ec);
            if (!ec && size > static_cast<std::uintmax_t>(max_bytes))
                problem = "too large: more than " + std::to_string(max_bytes) + " bytes";
        }
    }
    curl_free(host);
    curl_free(path);
    curl_url_cleanup(u);
    return problem;
}

}  // namespace

std::string resolve_address(std::string_view base, std::string_view reference) {
    if (reference.empty()) return {};
    CURLU* u = curl_url();
    const std::string b(base);
    const std::string r(reference);
    std::string out;
    char* full = nullptr;
    // A reference with its own scheme replaces the base; a relative one is read against it.
    const bool ok = curl_url_set(u, CURLUPART_URL, b.c_str(), 0) == CURLUE_OK &&
                    curl_url_set(u, CURLUPART_URL, r.c_str(), 0) == CURLUE_OK &&
                    curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK;
    if (!ok && !address_scheme(reference).empty()) {
        // The base may be unusable while the reference stands on its own.
        curl_url_cleanup(u);
        u = curl_url();
        if (curl_url_set(u, CURLUPART_URL, r.c_str(), 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK)
            out = full;
    } else if (ok) {
        out = full;
    }
    curl_free(full);
    curl_url_cleanup(u);
    return out;
}

struct Downloads::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool in_use = false;
    bool ended = false;  // waiting for its callback
    bool too_large = false;
    std::int64_t max_bytes = 0;
    std::string post_body;
    Download_Result result;
    Download_Done done;
    char error[CURL_ERROR_SIZE] = {};

    static size_t write(char* data, size_t size, size_t count, void* user) {
        Transfer& t = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (static_cast<std::int64_t>(t.result.body.size() + bytes) > t.max_bytes) {
            t.too_large = true;
            return 0;  // curl aborts the transfer
        }
        t.result.body.append(data, bytes);
        return bytes;
    }
};

Downloads::Downloads(const Download_Limits& defaults) : defaults_(defaults) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (!multi_) log_error("http", "cannot start the downloader; every download will fail");
}

Downloads::~Downloads() {
    for (std::unique_ptr<Transfer>& t : slots_)
        if (t->in_use) release(*t);
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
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
    t.too_large = false;
    t.max_bytes = limits.max_bytes;
    t.result = Download_Result();
    t.result.url = std::string(url);
    t.done = std::move(done);
    t.error[0] = '\0';
    ++active_;
    const Download_Id id{index, t.generation};

    // Refusals end at once, but their callbacks still wait for the next poll.
    const std::string scheme = address_scheme(url);
    std::string refusal;
    if (is_post && scheme != "http" && scheme != "https")
        refusal = "refused: only http and https addresses take posts";
    else if (scheme != "http" && scheme != "https" && scheme != "file")
        refusal = "refused: only http, https and file addresses are downloaded";
    else if (scheme == "file")
        refusal = check_file(url, limits.max_bytes);
    if (refusal.empty() && !multi_) refusal = "the downloader is not running";
    if (refusal.empty()) {
        t.easy = curl_easy_init();
        if (!t.easy) refusal = "cannot start a transfer";
    }
    if (!refusal.empty()) {
        t.result.error = refusal + " (" + address_for_log(url) + ")";
        t.ended = true;
        finished_.push_back(id);
        return id;
    }

    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.result.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, is_post ? "http,https" : "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, k_max_redirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout * 1000.0f));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout * 1000.0f));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, k_user_agent);
    const std::string no_proxy = no_proxy_list();
    curl_easy_setopt(e, CURLOPT_NOPROXY, no_proxy.c_str());
    if (is_post) {
        t.post_body = std::move(body);
        for (const std::string& h : headers) t.headers = curl_slist_append(t.headers, h.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.post_body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.post_body.data());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t.easy = nullptr;
        t.result.error = "cannot start a transfer (" + address_for_log(url) + ")";
        t.ended = true;
        finished_.push_back(id);
    }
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
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
    t.post_body.clear();
    t.done = nullptr;
    t.in_use = false;
    t.ended = false;
    --active_;
}

void Downloads::poll() {
    if (active_ == 0 || polling_) return;
    polling_ = true;
    CURLM* multi = static_cast<CURLM*>(multi_);
    if (multi) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (!t || !t->in_use || t->ended) continue;
            const CURLcode code = msg->data.result;
            Download_Result& r = t->result;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
            const std::string scheme = address_scheme(r.url);
            const bool web = scheme == "http" || scheme == "https";
            if (t->too_large || code == CURLE_FILESIZE_EXCEEDED)
                r.error = "too large: more than " + std::to_string(t->max_bytes) + " bytes";
            else if (code == CURLE_UNSUPPORTED_PROTOCOL && web)
                r.error = "redirect refused: only http and https addresses are followed";
            else if (code != CURLE_OK)
                r.error = t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(code));
            else if (web && (r.status < 200 || r.status >= 300))
                r.error = "HTTP " + std::to_string(r.status);
            if (!r.error.empty()) {
                r.error += " (" + address_for_log(r.url) + ")";
                r.body.clear();
            }
            // Off the multi handle now, so the connection is free before the callback starts more.
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
            t->ended = true;
            finished_.push_back(Download_Id{t->index, t->generation});
        }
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
