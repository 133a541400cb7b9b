#pragma once
// Inside the engine's downloads (platform/http.h): what moves the bytes. The front keeps the transfers,
// their refusals, limits, errors and callbacks; a transport only carries out a request and reports
// how it ended. Two exist: libcurl on a thread of its own (platform/http_curl.cpp) and the browser's
// fetch (platform/web/http.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"

namespace deuce {

struct Transfer_Request {
    std::string url;  // http, https or a checked file:// address
    bool is_post = false;
    std::string body;
    std::vector<std::string> headers;
    Download_Limits limits;
};

struct Transfer_End {
    Download_Id id;
    long status = 0;
    std::string body;
    // Empty when the body arrived whole; else what went wrong, without the address.
    std::string error;
    bool too_large = false;
};

class Http_Transport {
public:
    virtual ~Http_Transport() = default;
    // Empty when transfers can run; else why every one fails.
    virtual std::string problem() const = 0;
    // Never calls back and never waits; the end is reported by a later collect().
    virtual void start(Download_Id id, Transfer_Request request) = 0;
    // The transfer is dropped; an end it may already have reported is ignored by the front.
    virtual void cancel(Download_Id id) = 0;
    // Appends the transfers that ended since the last call; never waits.
    virtual void collect(std::vector<Transfer_End>& out) = 0;
};

std::unique_ptr<Http_Transport> make_http_transport();

// The local path a file:// address names; false when it names none (another host, not a file address).
bool local_file_path(std::string_view url, std::string& path);

}  // namespace deuce
