// What the downloader costs a frame: one poll with nothing to do, one poll while transfers wait
// on a server that accepted them and never answers (a socket that listens and never accepts), and
// the longest poll of a whole download from a local server over http and over https (a fresh
// downloader each time, so the first connection reads the certificate store, as a game's first
// https download does). "allocs/poll" is the steady-state heap figure.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/http.h"
#include "tests/support/http_test_server.h"

namespace {

using namespace deuce;

// A listening socket on 127.0.0.1 whose connections are never accepted; the kernel still completes
// them, so the client sends its request and waits.
class Silent_Port {
public:
    Silent_Port() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || listen(fd_, 64) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~Silent_Port() {
        if (fd_ >= 0) close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/feed.xml"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

void BM_Poll_Idle(benchmark::State& state) {
    Downloads downloads;
    long allocations = 0;
    for (auto _ : state) {
        const long before = deuce_allocation_count();
        downloads.poll();
        allocations += deuce_allocation_count() - before;
    }
    state.counters["allocs/poll"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_Poll_Idle);

void BM_Poll_Waiting(benchmark::State& state) {
    Silent_Port port;
    Download_Limits limits;
    limits.connect_timeout = 60.0f;
    limits.timeout = 600.0f;
    Downloads downloads(limits);
    for (int i = 0; i < state.range(0); ++i) downloads.get(port.url(), [](Download_Result&) {});
    // Let every transfer connect and send its request before measuring.
    for (int i = 0; i < 200; ++i) {
        downloads.poll();
        usleep(500);
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = deuce_allocation_count();
        downloads.poll();
        allocations += deuce_allocation_count() - before;
    }
    state.counters["allocs/poll"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["waiting"] = static_cast<double>(downloads.active());
}
BENCHMARK(BM_Poll_Waiting)->Arg(1)->Arg(16);

// One download from start to callback, polled every millisecond as frames would; the iteration's
// time is the longest single poll (manual time), so the figure is what the worst frame paid.
void BM_Longest_Poll_Of_A_Download(benchmark::State& state) {
    const bool https = state.range(0) != 0;
    Http_Test_Server server(600000, https ? Test_Scheme::Https : Test_Scheme::Http);
    Test_Response feed;
    feed.body = std::string(64 * 1024, 'x');
    server.route("/feed.xml", feed);
    Download_Limits limits;
    limits.ca_file = server.ca_file();
    double longest_ever = 0.0;
    for (auto _ : state) {
        Downloads downloads(limits);
        bool done = false;
        bool ok = false;
        downloads.get(server.url("/feed.xml"), [&](Download_Result& r) {
            done = true;
            ok = r.ok();
        });
        double longest = 0.0;
        while (!done) {
            const auto start = std::chrono::steady_clock::now();
            downloads.poll();
            longest =
                std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            usleep(1000);
        }
        if (!ok) state.SkipWithError("the download failed");
        longest_ever = std::max(longest_ever, longest);
        state.SetIterationTime(longest);
    }
    state.counters["longest_poll_ms"] = longest_ever * 1000.0;
}
BENCHMARK(BM_Longest_Poll_Of_A_Download)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
