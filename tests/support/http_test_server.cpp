/*
 * Answers HTTP requests on a loopback socket from background threads and records them for the
 * test. The constructor prepares TLS if asked, binds a port and starts the accept thread, which
 * gives a connection its own thread; that one reads a request, records it, looks up the route and
 * sends the canned answer. Routes, recorded requests and the thread list are shared under one
 * mutex, which is not held while waiting or sending. Waits are cut short to recheck the stop flag
 * and the deadline, so the destructor's joins end soon.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace deuce {
namespace {

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Returns a bound socket that does not listen yet, or -1 with port left as it was. The caller owns
// the descriptor.
int bind_loopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// Wants the colon right behind the name, so "Content-Length-X: 1" does not pass for
// Content-Length; case is ignored.
bool header_is(const std::string& line, const char* name) {
    const std::size_t n = std::strlen(name);
    return line.size() > n && strncasecmp(line.c_str(), name, n) == 0 && line[n] == ':';
}

// A key and a self-signed certificate for 127.0.0.1 and localhost, made afresh for each server.
bool make_certificate(SSL_CTX* ctx, const std::string& pem_file) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The field counts from zero: 2 means X.509 version 3, the one that may carry extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(now_ms() & 0x7fffffff));
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Deuce test"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        for (const char* ext : {"subjectAltName=IP:127.0.0.1,DNS:localhost", "basicConstraints=critical,CA:TRUE"}) {
            const std::string text(ext);
            const std::size_t eq = text.find('=');
            X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &v3, text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
            // X509_add_ext stores a copy, so e is freed here whether or not it was added.
            ok = ok && e && X509_add_ext(cert, e, -1) == 1;
            X509_EXTENSION_free(e);
        }
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
        // The context takes its own references to both, which is why cert and key can be freed at
        // the end.
        ok = ok && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
        std::FILE* f = ok ? std::fopen(pem_file.c_str(), "w") : nullptr;
        ok = f && PEM_write_X509(f, cert) == 1;
        if (f) ok = std::fclose(f) == 0 && ok;
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace

struct Http_Test_Server::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
};

// Sets tls_ last and only on success, so a non-null tls_ means the key and certificate are loaded
// and the PEM file is written.
bool Http_Test_Server::start_tls() {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return false;
    char pattern[] = "/tmp/deuce-test-ca-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    // Stored before the certificate is made, so the destructor removes the file even if that step
    // fails.
    ca_file_ = fd >= 0 ? pattern : "";
    if (ca_file_.empty() || !make_certificate(ctx, ca_file_)) {
        SSL_CTX_free(ctx);
        return false;
    }
    // Partial writes let SSL_write report progress after a single record, which send_all adds up;
    // the other mode allows a retry from another buffer address.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    tls_ = ctx;
    return true;
}

// If TLS, the bind or the listen fails, listen_fd_ ends up as -1, running() is false and no thread
// is started.
Http_Test_Server::Http_Test_Server(int lifetime_ms, Test_Scheme scheme) : deadline_ms_(now_ms() + lifetime_ms) {
    if (scheme == Test_Scheme::Https && !start_tls()) return;
    listen_fd_ = bind_loopback(port_);
    if (listen_fd_ >= 0 && listen(listen_fd_, 16) != 0) {
        close(listen_fd_);
        listen_fd_ = -1;
    }
    // Started last, because the thread reads tls_, listen_fd_ and the deadline without a lock.
    if (listen_fd_ >= 0) acceptor_ = std::thread([this]() { accept_loop(); });
}

Http_Test_Server::~Http_Test_Server() {
    stop_ = true;
    // The accept thread goes first: once it is joined, nothing adds to connections_.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Moved out under the lock but joined outside it: a connection thread may still need
        // mutex_ to record its request, and would deadlock.
        threads.swap(connections_);
    }
    for (std::thread& t : threads) t.join();
    if (listen_fd_ >= 0) close(listen_fd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
    if (!ca_file_.empty()) std::remove(ca_file_.c_str());
}

int Http_Test_Server::closed_port() {
    int port = 0;
    const int fd = bind_loopback(port);
    if (fd >= 0) close(fd);
    return port;
}

std::string Http_Test_Server::url(std::string_view path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// A second call for a path replaces its response, so a test can change the answer between
// requests.
void Http_Test_Server::route(const std::string& path, const Test_Response& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Route& r : routes_) {
        if (r.path == path) {
            r.response = response;
            return;
        }
    }
    routes_.push_back(Route{path, response});
}

std::vector<Test_Request> Http_Test_Server::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Paths compare as recorded, query included: "/a?x=1" does not count for "/a". The count is tested
// before the time, so a timeout of 0 still gets one look.
bool Http_Test_Server::wait_for_requests(std::string_view path, std::size_t count, int timeout_ms) const {
    const std::int64_t until = now_ms() + timeout_ms;
    for (;;) {
        std::size_t seen = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const Test_Request& r : requests_)
                if (r.path == path) ++seen;
        }
        if (seen >= count) return true;
        if (now_ms() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool Http_Test_Server::stopping() const { return stop_ || now_ms() >= deadline_ms_; }

// Sleeps in 2 ms slices, so a stop is noticed quickly even during a long delay.
bool Http_Test_Server::sleep_ms(int ms) {
    const std::int64_t until = now_ms() + ms;
    while (now_ms() < until) {
        if (stopping()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !stopping();
}

void Http_Test_Server::accept_loop() {
    while (!stopping()) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, fd]() {
            Connection c;
            c.fd = fd;
            if (tls_) {
                // Short waits, so a silent client never holds the server past its stop.
                const timeval wait{0, 20000};
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
                setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
                c.ssl = SSL_new(static_cast<SSL_CTX*>(tls_));
                SSL_set_fd(c.ssl, fd);
                int r = 0;
                // A timed-out read or write shows up as WANT_READ or WANT_WRITE and the handshake
                // is tried again; another error ends it without serving.
                while ((r = SSL_accept(c.ssl)) != 1 && !stopping()) {
                    const int e = SSL_get_error(c.ssl, r);
                    if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) break;
                }
                if (r == 1) serve(c);
                SSL_free(c.ssl);
            } else {
                serve(c);
            }
            close(fd);
        });
    }
}

bool Http_Test_Server::send_all(Connection& c, const char* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        if (stopping()) return false;
        pollfd p{c.fd, POLLOUT, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        long n = 0;
        if (c.ssl) {
            n = SSL_write(c.ssl, data + sent, static_cast<int>(std::min<std::size_t>(size - sent, 1 << 20)));
            if (n <= 0) {
                const int e = SSL_get_error(c.ssl, static_cast<int>(n));
                if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) continue;
                return false;
            }
        } else {
            // MSG_NOSIGNAL makes a vanished client an error return here instead of a SIGPIPE that
            // would end the process.
            n = send(c.fd, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;  // the client hung up
        }
        sent += static_cast<std::size_t>(n);
        bytes_sent_ += n;
    }
    return true;
}

long Http_Test_Server::receive(Connection& c, char* buffer, std::size_t size) {
    // Bytes already decrypted inside the SSL object don't make the socket readable, so poll is
    // skipped when some are pending.
    if (!c.ssl || SSL_pending(c.ssl) == 0) {
        pollfd p{c.fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) return 0;
    }
    if (!c.ssl) {
        const ssize_t n = recv(c.fd, buffer, size, 0);
        // recv gives 0 when the peer has closed; that becomes -1, because 0 here means nothing
        // yet.
        return n > 0 ? n : -1;
    }
    const int n = SSL_read(c.ssl, buffer, static_cast<int>(size));
    if (n > 0) return n;
    const int e = SSL_get_error(c.ssl, n);
    return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ? 0 : -1;
}

void Http_Test_Server::serve(Connection& c) {
    // The request: a head, then a body of Content-Length bytes.
    std::string data;
    std::size_t head_end = std::string::npos;
    std::size_t body_length = 0;
    Test_Request request;
    for (;;) {
        // The 4 is the "\r\n\r\n" after the head. With the lines "GET / HTTP/1.1" and "Host: a"
        // head_end is 23, so 27 bytes complete a request without a body.
        if (head_end != std::string::npos && data.size() >= head_end + 4 + body_length) break;
        if (stopping()) return;
        char buffer[4096];
        const long n = receive(c, buffer, sizeof buffer);
        if (n == 0) continue;
        if (n < 0) return;
        data.append(buffer, static_cast<std::size_t>(n));
        if (head_end == std::string::npos) {
            head_end = data.find("\r\n\r\n");
            if (head_end == std::string::npos) continue;
            std::size_t line_start = 0;
            bool first = true;
            while (line_start < head_end) {
                std::size_t line_end = data.find("\r\n", line_start);
                const std::string line = data.substr(line_start, line_end - line_start);
                line_start = line_end + 2;
                if (first) {
                    first = false;
                    const std::size_t a = line.find(' ');
                    const std::size_t b = line.find(' ', a + 1);
                    request.method = line.substr(0, a);
                    // For "GET /a?x=1 HTTP/1.1" a is 3 and b is 10, so six characters from 4 give
                    // "/a?x=1".
                    request.path = line.substr(a + 1, b - a - 1);
                    continue;
                }
                request.headers.push_back(line);
                // The 15 skips "Content-Length:" with its colon; strtoull passes over the space
                // that follows.
                if (header_is(line, "Content-Length")) body_length = std::strtoull(line.c_str() + 15, nullptr, 10);
            }
        }
    }
    request.body = data.substr(head_end + 4, body_length);
    const std::size_t query = request.path.find('?');
    // Routing ignores the query, while the recorded path keeps it. Without a '?' query is npos and
    // the whole path is taken.
    const std::string path = request.path.substr(0, query);
    Test_Response response;
    response.status = 404;
    response.body = "not found";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the answer, so wait_for_requests also sees a request that is delayed or
        // left unanswered. The response is copied under the same lock, so a later route() doesn't
        // disturb it.
        requests_.push_back(request);
        for (const Route& r : routes_)
            if (r.path == path) response = r.response;
    }

    if (response.never_answer) {
        while (sleep_ms(20)) {
        }
        return;
    }
    if (response.delay_ms > 0 && !sleep_ms(response.delay_ms)) return;

    const std::int64_t length =
        response.stream_bytes > 0 ? response.stream_bytes : static_cast<std::int64_t>(response.body.size());
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    for (const std::string& h : response.headers) head += h + "\r\n";
    if (response.declare_length) head += "Content-Length: " + std::to_string(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!send_all(c, head.data(), head.size())) return;

    if (response.stream_bytes > 0) {
        const std::string piece(64 * 1024, 'x');
        std::int64_t left = response.stream_bytes;
        while (left > 0) {
            // A stream of 100000 bytes goes out as 65536 and then 34464.
            const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, piece.size()));
            if (!send_all(c, piece.data(), n)) return;
            left -= static_cast<std::int64_t>(n);
        }
        return;
    }
    std::size_t send_bytes = response.body.size();
    // With a body of 10 bytes and cut_after 4, the head declares 10 and 4 are sent; -1 sends the
    // whole body.
    if (response.cut_after >= 0 && static_cast<std::size_t>(response.cut_after) < send_bytes)
        send_bytes = static_cast<std::size_t>(response.cut_after);
    send_all(c, response.body.data(), send_bytes);
    // The TLS close notice has to go out before the socket's sending side is shut.
    if (c.ssl) SSL_shutdown(c.ssl);
    shutdown(c.fd, SHUT_WR);
}

}  // namespace deuce
