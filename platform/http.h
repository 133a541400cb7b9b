#pragma once
// Downloads in the background: http, https and file addresses, read into memory.
//
// One front for every build: the transfers live in one slot pool, and a transport moves the bytes
// (libcurl on a thread of its own on the desktop, the browser's fetch in the page). The main loop
// only starts, cancels and collects, so neither a slow server nor the first https connection (which
// reads the certificate store) can hold a frame up. A transfer ends with its completion callback,
// called from poll() on the main loop (never from inside get() or post(), even for an address refused
// at once). Each transfer has a connect time-out, a total time-out and a size limit; a body past the
// limit is cut off and the transfer fails with "too large". Redirects are followed to http and https
// only, and from https to https only; a redirect to file:// or any other scheme fails the transfer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/slot_pool.h"

namespace deuce {

struct Download_Limits {
    float connect_timeout = 10.0f;  // seconds
    float timeout = 30.0f;          // seconds for the whole transfer
    std::int64_t max_bytes = 4 << 20;
    // A PEM file of the authorities trusted for https in place of the system's (a local test server);
    // empty: the system's. The browser keeps its own.
    std::string ca_file;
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

struct Download_Transfer;
class Http_Transport;
using Download_Id = Handle<Download_Transfer>;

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
    int active() const;

    // Engine side: collects the transfers that ended, without waiting, and calls their callbacks.
    void poll();

private:
    Download_Id start(std::string_view url, const Download_Limits& limits, bool is_post, std::string body,
                      const std::vector<std::string>& headers, Download_Done done);

    Download_Limits defaults_;
    std::unique_ptr<Http_Transport> transport_;
    std::unique_ptr<Slot_Pool<Download_Transfer>> transfers_;
    std::vector<Download_Id> finished_;  // ending this poll; capacity kept
    struct Ends;
    std::unique_ptr<Ends> ends_;  // what the transport handed over; capacity kept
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
// The address as it may appear in the log: without a user name or password, and with the value of
// every query parameter replaced by "…" (a token in "?token=s3cr3t" stays out of the log).
std::string address_for_log(std::string_view url);

}  // namespace deuce
