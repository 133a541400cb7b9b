#pragma once
// A small HTTP/1.1 server for tests on 127.0.0.1 (an ephemeral port), answering each path with a
// canned response from a background thread; over TLS with a certificate of its own when asked
// (trusted through ca_file(), never through the system's store). Every connection is closed after one answer. It stops
// when destroyed, or by itself after a while, so a failing test can never leave it running.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace deuce {

struct Test_Response {
    int status = 200;
    std::vector<std::string> headers;  // extra lines, "Name: value"
    std::string body;
    int delay_ms = 0;           // wait before answering
    bool never_answer = false;  // read the request, then keep the connection open and silent
    // Declare the whole body but send only this many bytes of it, then hang up.
    std::int64_t cut_after = -1;
    // Instead of body: this many bytes, sent in pieces until done or until the client hangs up.
    std::int64_t stream_bytes = 0;
    bool declare_length = true;  // send a Content-Length
};

struct Test_Request {
    std::string method;
    std::string path;
    std::vector<std::string> headers;
    std::string body;
};

enum class Test_Scheme { Http, Https };

class Http_Test_Server {
public:
    // Gives up after lifetime_ms even if never destroyed.
    explicit Http_Test_Server(int lifetime_ms = 20000, Test_Scheme scheme = Test_Scheme::Http);
    ~Http_Test_Server();
    Http_Test_Server(const Http_Test_Server&) = delete;
    Http_Test_Server& operator=(const Http_Test_Server&) = delete;

    bool running() const { return listen_fd_ >= 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>" (https for a TLS server)
    std::string url(std::string_view path) const;
    // With TLS: a PEM file holding the server's self-signed certificate (for 127.0.0.1 and
    // localhost), to trust as the one authority; removed with the server. Empty otherwise.
    const std::string& ca_file() const { return ca_file_; }
    // Paths without a route get a 404.
    void route(const std::string& path, const Test_Response& response);

    std::vector<Test_Request> requests() const;
    // Waits up to timeout_ms for count requests to path; true when they came.
    bool wait_for_requests(std::string_view path, std::size_t count, int timeout_ms) const;
    // Bytes sent to clients so far (the streamed bodies show how far a client read).
    std::int64_t bytes_sent() const { return bytes_sent_; }

    // A port on 127.0.0.1 where nobody listens.
    static int closed_port();

private:
    struct Route {
        std::string path;
        Test_Response response;
    };
    struct Connection;
    void accept_loop();
    void serve(Connection& c);
    bool send_all(Connection& c, const char* data, std::size_t size);
    // >0: bytes read; 0: nothing yet; <0: the client is gone.
    long receive(Connection& c, char* buffer, std::size_t size);
    bool start_tls();
    bool sleep_ms(int ms);  // false when stopping
    bool stopping() const;

    void* tls_ = nullptr;  // SSL_CTX
    std::string ca_file_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::int64_t deadline_ms_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> bytes_sent_{0};
    mutable std::mutex mutex_;
    std::vector<Route> routes_;
    std::vector<Test_Request> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace deuce
