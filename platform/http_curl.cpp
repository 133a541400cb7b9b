// The desktop's transport: libcurl's multi interface on a thread of its own. The main loop hands
// requests over and takes ends back under one lock; all of curl's work (name look-ups, connections,
// the certificate store an https connection reads, file:// reads) happens on this thread.
#include <curl/curl.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/http_transport.h"
#include "platform/log.h"

namespace deuce {
namespace {

// Runs transfers on a worker thread that alone drives curl's multi handle while it lives. start()
// and cancel() queue work under mutex_ and wake the worker; run() swaps the queues out, lets curl
// move the bytes and puts each end into ended_, from where collect() takes it. A Running passes to
// the worker with its queue entry and stays there until it is dropped. The two address functions
// at the end use curl's address parser on the caller's thread and share nothing with the
// transport.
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

// One transfer on the thread.
struct Running {
    Download_Id id;
    Transfer_Request request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Transfer_End end;
    // Curl keeps pointers to this buffer and to the Running itself, so the object must not move
    // while its handle lives; that is why it is held through unique_ptr.
    char error[CURL_ERROR_SIZE] = {};

    ~Running() {
        // The handle goes before the header list, which it still refers to. It must already be off
        // the multi handle.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t write(char* data, size_t size, size_t count, void* user) {
        Running& r = *static_cast<Running*>(user);
        const size_t bytes = size * count;
        // Checked before appending, so the body never grows past the limit: with a limit of 10 and
        // 8 bytes held, a piece of 2 is kept and a piece of 3 ends the transfer.
        if (static_cast<std::int64_t>(r.end.body.size() + bytes) > r.request.limits.max_bytes) {
            // Lets finish() tell this stop from a real write error, since curl reports both the
            // same way.
            r.end.too_large = true;
            return 0;  // curl aborts the transfer
        }
        r.end.body.append(data, bytes);
        return bytes;
    }
};

class Curl_Transport final : public Http_Transport {
public:
    Curl_Transport() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // A null multi_ is the mark of a transport that does not work. problem() reads it, and
        // Downloads then refuses each request before it gets to start().
        if (!multi_) {
            log_error("http", "cannot start the downloader; every download will fail");
            return;
        }
        // Must be ready before the thread starts, because the worker reads it without the lock.
        no_proxy_ = no_proxy_list();
        try {
            // Started in the constructor's body, when the mutex and the queues, declared after
            // worker_, already exist.
            worker_ = std::thread([this] { run(); });
        } catch (const std::system_error& e) {
            log_error("http", "no thread for downloads (%s); every download will fail", e.what());
            curl_multi_cleanup(multi_);
            multi_ = nullptr;
        }
    }

    ~Curl_Transport() override {
        if (worker_.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                stopping_ = true;
            }
            // Without the wake-up the join could wait out the worker's sleep of up to a second.
            curl_multi_wakeup(multi_);
            worker_.join();
        }
        // Only after the join, since the worker uses the handle until it leaves run().
        if (multi_) curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    std::string problem() const override { return multi_ ? std::string() : "the downloader is not running"; }

    void start(Download_Id id, Transfer_Request request) override {
        std::unique_ptr<Running> r = std::make_unique<Running>();
        r->id = id;
        // The end carries the id too, because it is moved out and outlives its Running.
        r->end.id = id;
        r->request = std::move(request);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            starting_.push_back(std::move(r));
        }
        // One of the few multi calls that another thread may make while the worker is inside curl.
        // Needs a multi_ that is not null.
        curl_multi_wakeup(multi_);
    }

    void cancel(Download_Id id) override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Takes effect on the worker's next pass. The transfer may still end before that, and
            // Downloads then drops the unknown id.
            cancelling_.push_back(id);
        }
        curl_multi_wakeup(multi_);
    }

    void collect(std::vector<Transfer_End>& out) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Appends to what the caller holds; emptying out is the caller's job.
        for (Transfer_End& e : ended_) out.push_back(std::move(e));
        ended_.clear();
    }

private:
    void run() {
        std::vector<std::unique_ptr<Running>> joining;
        std::vector<Download_Id> leaving;
        std::vector<Transfer_End> done;
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_) break;
                // The local lists are empty at this point, so the swap leaves empty queues behind.
                // Lists not cleared after use would be queued a second time.
                joining.swap(starting_);
                leaving.swap(cancelling_);
            }
            // Starts come before cancels: a transfer started and cancelled between two passes is
            // in both lists, and drop() can find it only once it has begun.
            for (std::unique_ptr<Running>& r : joining) begin(std::move(r));
            joining.clear();
            for (const Download_Id id : leaving) drop(id);
            leaving.clear();

            // Curl wants somewhere to put the number of running transfers; the ends are read from
            // its messages instead.
            int still = 0;
            curl_multi_perform(multi_, &still);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Running* r = nullptr;
                // Gives back the pointer stored by begin(), leading from curl's handle to the
                // Running it belongs to.
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
                if (!r) continue;
                // The order matters: finish() reads the status from the handle, the end is moved
                // out, and drop() then frees both the handle and the Running.
                finish(*r, msg->data.result);
                done.push_back(std::move(r->end));
                drop(r->id);
            }
            if (!done.empty()) {
                // Ends are gathered without the lock and handed over together, so the main loop is
                // not held up by curl's work.
                const std::lock_guard<std::mutex> lock(mutex_);
                for (Transfer_End& e : done) ended_.push_back(std::move(e));
                done.clear();
            }
            // Sleeps until a socket is ready, a time-out is due or the main loop wakes it.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Handles must leave the multi handle before clear() destroys them. Transfers still
        // running here report no end.
        for (std::unique_ptr<Running>& r : running_) curl_multi_remove_handle(multi_, r->easy);
        running_.clear();
    }

    void begin(std::unique_ptr<Running> owned) {
        Running& r = *owned;
        const Download_Limits& limits = r.request.limits;
        r.easy = curl_easy_init();
        if (!r.easy) {
            // A transfer that cannot begin still reports an end; otherwise it would stay pending
            // for good. Its Running is freed on return.
            r.end.error = "cannot start a transfer";
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_.push_back(std::move(r.end));
            return;
        }
        CURL* e = r.easy;
        const bool secure = address_scheme(r.request.url) == "https";
        curl_easy_setopt(e, CURLOPT_URL, r.request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Running::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.error);
        // Keeps curl from using signals for time-outs, which does not work in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, r.request.is_post ? "http,https" : "http,https,file");
        // What was asked over https is never sent or fetched again in clear.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, k_max_redirects);
        // Curl takes whole milliseconds: the default limits of 10 and 30 seconds become 10000 and
        // 30000.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout * 1000.0f));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout * 1000.0f));
        // Fails early when the announced size is over the limit; Running::write() catches a body
        // whose size was not announced.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, k_user_agent);
        curl_easy_setopt(e, CURLOPT_NOPROXY, no_proxy_.c_str());
        if (!limits.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, limits.ca_file.c_str());
        if (r.request.is_post) {
            // The list starts as null, and the first append creates it; curl copies each line.
            for (const std::string& h : r.request.headers) r.headers = curl_slist_append(r.headers, h.c_str());
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size is given explicitly, so a body with zero bytes in it is sent whole.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.request.body.size()));
            // Curl does not copy the body, so request.body must stay unchanged until the transfer
            // ends.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.request.body.data());
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers);
        }
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            r.end.error = "cannot start a transfer";
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_.push_back(std::move(r.end));
            return;
        }
        // The pointer moves but the object does not, so the addresses given to curl above stay
        // good.
        running_.push_back(std::move(owned));
    }

    void finish(Running& r, CURLcode code) {
        Transfer_End& end = r.end;
        curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &end.status);
        const std::string scheme = address_scheme(r.request.url);
        const bool web = scheme == "http" || scheme == "https";
        // Covers the announced size. A stop made by Running::write() has set too_large already,
        // and the empty branch after this one keeps the write error from replacing it.
        if (code == CURLE_FILESIZE_EXCEEDED) {
            end.too_large = true;
        } else if (end.too_large) {
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL && web) {
            // Downloads::start() has checked the first address, so this code is read as a redirect
            // to a scheme not allowed, such as from https to http.
            end.error = scheme == "https" ? "redirect refused: an https address is followed to https only"
                                          : "redirect refused: only http and https addresses are followed";
        } else if (code != CURLE_OK) {
            // Curl's own text for this transfer is more exact than the general one, but the buffer
            // can be empty.
            end.error = r.error[0] ? std::string(r.error) : std::string(curl_easy_strerror(code));
        }
        if (end.too_large || !end.error.empty()) end.body.clear();
    }

    // Off the multi handle and freed; unknown ids (ended already) are ignored.
    void drop(Download_Id id) {
        for (std::size_t i = 0; i < running_.size(); ++i) {
            if (!(running_[i]->id == id)) continue;
            // Must come before the next line, which frees the Running and its handle unless the
            // match is the last entry; then pop_back() frees it.
            curl_multi_remove_handle(multi_, running_[i]->easy);
            // The last entry fills the gap, so the order is not kept: dropping the first of A, B,
            // C leaves C, B.
            running_[i] = std::move(running_.back());
            running_.pop_back();
            return;
        }
    }

    CURLM* multi_ = nullptr;
    std::string no_proxy_;
    std::thread worker_;
    std::mutex mutex_;
    // Shared with the main loop, under mutex_.
    std::vector<std::unique_ptr<Running>> starting_;
    std::vector<Download_Id> cancelling_;
    std::vector<Transfer_End> ended_;
    bool stopping_ = false;
    // The thread's own.
    std::vector<std::unique_ptr<Running>> running_;
};

}  // namespace

std::unique_ptr<Http_Transport> make_http_transport() { return std::make_unique<Curl_Transport>(); }

bool local_file_path(std::string_view url, std::string& path) {
    CURLU* u = curl_url();
    const std::string text(url);
    bool ok = false;
    char* host = nullptr;
    char* decoded = nullptr;
    if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        ok = !host || !*host || std::string_view(host) == "localhost";
        // Emptied first, so a path that cannot be decoded comes back empty with a true result,
        // which check_file() reports as not valid. "/a%20b" is decoded to "/a b".
        path.clear();
        if (ok && curl_url_get(u, CURLUPART_PATH, &decoded, CURLU_URLDECODE) == CURLUE_OK && decoded) path = decoded;
    }
    // The caller owns the strings curl hands out; freeing one that stayed null does nothing.
    curl_free(host);
    curl_free(decoded);
    curl_url_cleanup(u);
    return ok;
}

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
        // A new handle, so nothing of the unusable base is left when the reference is read alone.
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

}  // namespace deuce
