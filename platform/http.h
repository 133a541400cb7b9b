#pragma once
// Downloads in the background: http, https and file addresses, read into memory.
//
// Transfers advance only in poll(), which the engine calls once a frame and which never waits, so a
// server that never answers cannot hold a frame up. A transfer ends with its completion callback,
// called from poll() on the main loop (never from inside get() or post(), even for an address refused
// at once). Each transfer has a connect time-out, a total time-out and a size limit; a body past the
// limit is cut off and the transfer fails with "too large". Redirects are followed to http and https
// only; a redirect to file:// or any other scheme fails the transfer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace deuce {

struct Download_Limits {
    float connect_timeout = 10.0f;  // seconds
    float timeout = 30.0f;          // seconds for the whole transfer
    std::int64_t max_bytes = 4 << 20;
};

struct Download_Result {
    std::string url;
    // Empty when the whole body arrived with a 2xx status (or from a file); else what went wrong,
    // ending with the address, e.g. "HTTP 404 (http://host/feed.xml)".
    std::string error;
    long status = 0;   // the final HTTP status; 0 for files and for servers that never answered
    std::string body;  // bytes, text or not; empty after an error
    bool ok() const { return error.empty(); }
};

using Download_Done = std::function<void(Download_Result& result)>;

struct Download_Id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no transfer
    bool valid() const { return generation != 0; }
};

class Downloads {
public:
    explicit Downloads(const Download_Limits& defaults = Download_Limits());
    // Ends every transfer still running without calling its callback.
    ~Downloads();
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    const Download_Limits& defaults() const { return defaults_; }

    Download_Id get(std::string_view url, Download_Done done);
    Download_Id get(std::string_view url, const Download_Limits& limits, Download_Done done);
    // Sends body with the given header lines ("Content-Type: application/json"); http and https only.
    Download_Id post(std::string_view url, std::string body, const std::vector<std::string>& headers,
                     Download_Done done);
    // Ends a transfer without calling its callback. Unknown or finished ids are ignored.
    void cancel(Download_Id id);
    bool pending(Download_Id id) const;
    int active() const { return active_; }

    // Engine side: advances every transfer without waiting and calls the callbacks of those that ended.
    void poll();

private:
    struct Transfer;
    Download_Id start(std::string_view url, const Download_Limits& limits, bool is_post, std::string body,
                      const std::vector<std::string>& headers, Download_Done done);
    Transfer* resolve(Download_Id id) const;
    void release(Transfer& t);

    Download_Limits defaults_;
    void* multi_ = nullptr;  // CURLM
    std::vector<std::unique_ptr<Transfer>> slots_;
    std::vector<Download_Id> finished_;  // transfers ending this poll; capacity kept
    int active_ = 0;
    bool polling_ = false;
};

// A transfer owned by a behaviour: cancelled when the owner goes away, so a callback never runs on a
// destroyed object.
class Download {
public:
    Download() = default;
    ~Download() { reset(); }
    Download(Download&& other) noexcept;
    Download& operator=(Download&& other) noexcept;
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    void start(Downloads& downloads, std::string_view url, const Download_Limits& limits, Download_Done done);
    void reset();
    bool pending() const { return downloads_ && downloads_->pending(id_); }

private:
    Downloads* downloads_ = nullptr;
    Download_Id id_;
};

// "file:///..." for an absolute path, with the characters an address cannot hold percent-encoded.
std::string file_address(const std::filesystem::path& absolute);
// The address the reference names when read relative to base (a picture named in a feed);
// empty when the two do not make an address.
std::string resolve_address(std::string_view base, std::string_view reference);
// "http", "https", "file", ... in lower case; empty when the text has no scheme.
std::string address_scheme(std::string_view url);
// The address as it may appear in the log: without a user name or password.
std::string address_for_log(std::string_view url);

}  // namespace deuce
