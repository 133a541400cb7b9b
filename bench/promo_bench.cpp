// The main menu with the promotion panel, against a local server that sends the largest feed and
// picture the settings allow, slowly or all at once, over http and over https (a local TLS server
// whose own certificate download.ca_file trusts; its first connection reads that store). The servers
// run in a process of their own on the cores the bench is not pinned to, as a real one is elsewhere. Every frame is
// drawn off screen and timed whole (the GPU's work included), paced at 60 a second as a display would; the longest
// frame must stay within one frame at 60 Hz (16.7 ms), whatever the server sends.
//
//   PROMO case=NAME frames=N frame_ms_p99=P frame_ms_max=X main_cpu_ms_max=C cpu_ms_per_frame=F shown=yes|no
//
// frame_ms_* are wall time, drawing included, and so move with the machine's load (llvmpipe draws on
// every core); main_cpu_ms_max is the CPU time of the main thread in its longest frame, which is
// where a decode or a parse on the main loop would show whatever the load; cpu_ms_per_frame is the
// CPU time of the whole process (every thread: drawing, downloads, parse, decodes, the local
// server) over the case, per frame: what the panel asks of the cores, whoever else wants them.
//
// One line per case; the exit status is 1 when a case could not run.
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/game_components.h"
#include "game/scenes.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/offscreen.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "tests/support/http_test_server.h"

namespace {

using namespace deuce;
using Clock = std::chrono::steady_clock;

// A 2048x2048 picture that compresses poorly, just under the 4 MB the settings allow.
std::string largest_picture(std::int64_t max_bytes) {
    Image image;
    image.resize(2048, 2048);
    Random random(3);
    std::string png;
    for (int noise = 6; noise > 0; --noise) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * 2048 + static_cast<std::size_t>(x)) * 4];
                const int n = static_cast<int>(random.range(0.0f, static_cast<float>(noise)));
                p[0] = static_cast<std::uint8_t>((x / 8 + n) & 0xff);
                p[1] = static_cast<std::uint8_t>((y / 8 + n) & 0xff);
                p[2] = static_cast<std::uint8_t>(((x + y) / 16) & 0xff);
                p[3] = 255;
            }
        }
        const std::string file = "/tmp/deuce-promo-bench-" + std::to_string(::getpid()) + ".png";
        if (!write_png(file, image)) return {};
        FILE* f = std::fopen(file.c_str(), "rb");
        png.clear();
        char buffer[65536];
        for (std::size_t n = 0; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) png.append(buffer, n);
        if (f) std::fclose(f);
        std::remove(file.c_str());
        if (static_cast<std::int64_t>(png.size()) <= max_bytes) break;
    }
    return png;
}

std::string game(int id, const std::string& text, const std::string& thumb) {
    return "<game id=\"" + std::to_string(id) + "\"><promoText>" + text + "</promoText><thumbURL>" + thumb +
           "</thumbURL><Link>https://promo.example/" + std::to_string(id) + "</Link></game>";
}

// Entries for every number until the feed is as large as allowed.
std::string largest_feed(std::int64_t max_bytes, const std::string& thumb) {
    std::string games;
    const std::string tail = "</games>";
    for (int n = 0;; ++n) {
        const std::string next = game(1 + n % 3, "GAME " + std::to_string(n), thumb);
        if (static_cast<std::int64_t>(9 + games.size() + next.size() + tail.size()) > max_bytes) break;
        games += next;
    }
    // A comment fills it to the byte.
    const std::int64_t room = max_bytes - static_cast<std::int64_t>(7 + games.size() + tail.size());
    const std::string pad = room >= 7 ? "<!--" + std::string(static_cast<std::size_t>(room - 7), 'x') + "-->" : "";
    return "<games>" + pad + games + tail;
}

struct Case {
    const char* name;
    std::string feed_path;
    bool https = false;
};

struct Result {
    long frames = 0;
    double p99 = 0.0;
    double max = 0.0;
    double cpu_max = 0.0;
    double process_cpu_per_frame = 0.0;
    bool shown = false;
};

double process_cpu_ms() {
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double thread_cpu_ms() {
    timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The two local servers (http and https), in a child process that runs on the cores the bench is not
// measured on, when the machine has any: a real server is far away, not on the player's two cores.
struct Servers {
    std::string http;   // "http://127.0.0.1:PORT"
    std::string https;  // "https://127.0.0.1:PORT"
    std::string ca_file;
    pid_t child = -1;
    int hold = -1;  // the child serves until this closes
};

bool start_servers(const std::vector<std::pair<std::string, Test_Response>>& routes, Servers& out) {
    int report[2];
    int hold[2];
    if (pipe(report) != 0 || pipe(hold) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(report[0]);
        close(hold[1]);
        cpu_set_t measured;
        CPU_ZERO(&measured);
        sched_getaffinity(0, sizeof measured, &measured);
        cpu_set_t others;
        CPU_ZERO(&others);
        const long cores = sysconf(_SC_NPROCESSORS_CONF);
        for (long i = 0; i < cores && i < CPU_SETSIZE; ++i)
            if (!CPU_ISSET(i, &measured)) CPU_SET(i, &others);
        if (CPU_COUNT(&others) > 0) sched_setaffinity(0, sizeof others, &others);
        {
            Http_Test_Server plain(600000);
            Http_Test_Server secure(600000, Test_Scheme::Https);
            for (const std::pair<std::string, Test_Response>& r : routes) {
                plain.route(r.first, r.second);
                secure.route(r.first, r.second);
            }
            const std::string line =
                plain.running() && secure.running()
                    ? std::to_string(plain.port()) + " " + std::to_string(secure.port()) + " " + secure.ca_file() + "\n"
                    : "0 0 -\n";
            if (write(report[1], line.data(), line.size()) < 0) _exit(1);
            close(report[1]);
            char byte = 0;
            while (read(hold[0], &byte, 1) > 0) {
            }
        }
        _exit(0);
    }
    close(report[1]);
    close(hold[0]);
    std::string line;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    out.child = child;
    out.hold = hold[1];
    int plain_port = 0;
    int secure_port = 0;
    char ca[400] = {};
    if (std::sscanf(line.c_str(), "%d %d %399s", &plain_port, &secure_port, ca) != 3 || plain_port == 0) return false;
    out.http = "http://127.0.0.1:" + std::to_string(plain_port);
    out.https = "https://127.0.0.1:" + std::to_string(secure_port);
    out.ca_file = ca;
    return true;
}

void stop_servers(Servers& servers) {
    if (servers.hold >= 0) close(servers.hold);
    if (servers.child > 0) waitpid(servers.child, nullptr, 0);
}

Result run_case(const Servers& servers, const Case& c, double seconds) {
    Engine_Options options;
    options.headless = true;
    Engine engine(options);
    register_game_components(engine.registry());
    // Small, so that drawing the menu itself (measured elsewhere) leaves the panel's cost in view.
    Offscreen_Target target(640, 360);
    Result result;
    if (!target.ok()) {
        std::fprintf(stderr, "promo_bench: %s\n", target.error().c_str());
        return result;
    }
    target.attach(engine);
    Settings& settings = engine.settings();
    settings.set("promo.feed_web", (c.https ? servers.https : servers.http) + c.feed_path);
    if (c.https) settings.set("download.ca_file", servers.ca_file);
    std::string error;
    if (!engine.load_scene_now(scenes::main_menu, error)) {
        std::fprintf(stderr, "promo_bench: %s\n", error.c_str());
        return result;
    }
    // Let the menu settle (first uploads, glyphs) before the panel joins it.
    for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60.0f);
    target.finish();
    const Object_Template* panel = c.feed_path.empty() ? nullptr : engine.load_template("Promo_Panel");
    if (panel) engine.scene().instantiate(*panel);

    std::vector<double> ms;
    const double process_start = process_cpu_ms();
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000.0));
    while (Clock::now() < end) {
        const Clock::time_point start = Clock::now();
        const double cpu_start = thread_cpu_ms();
        engine.frame(1.0f / 60.0f);
        target.finish();
        const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ms.push_back(spent);
        const double cpu = thread_cpu_ms() - cpu_start;
        if (cpu > result.cpu_max && std::getenv("PROMO_SPIKES")) {
            timespec now = {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "spike %.2f ms cpu, ended at %ld.%09ld\n", cpu, static_cast<long>(now.tv_sec),
                         now.tv_nsec);
        }
        result.cpu_max = std::max(result.cpu_max, cpu);
        if (spent < 1000.0 / 60.0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(1000.0 / 60.0 - spent));
    }
    const double process_spent = process_cpu_ms() - process_start;
    const Object* shown = engine.scene().find("Promo_Panel");
    const Canvas_Group* group = shown ? shown->get<Canvas_Group>() : nullptr;
    result.shown = group && group->alpha > 0.5f;
    result.frames = static_cast<long>(ms.size());
    if (!ms.empty()) result.process_cpu_per_frame = process_spent / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        result.max = ms.back();
        result.p99 =
            ms[std::min(ms.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(ms.size()))) - 1)];
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    log_set_stderr(argc > 1 && std::string(argv[1]) == "--log");
    // The limits as shipped, read before the servers' process is forked (no engine threads yet then).
    std::int64_t text_limit = 0;
    std::int64_t picture_limit = 0;
    {
        Engine_Options options;
        Engine probe(options);
        text_limit = probe.settings().integer("download.max_text_bytes", 262144);
        picture_limit = probe.settings().integer("download.max_picture_bytes", 4194304);
    }

    Test_Response picture;
    picture.body = largest_picture(picture_limit);
    picture.headers = {"Content-Type: image/png"};
    Test_Response slow_picture = picture;
    slow_picture.delay_ms = 500;
    Test_Response feed;
    feed.body =
        "<games>" + game(1, "ONE", "/big.png") + game(2, "TWO", "/big.png") + game(3, "THREE", "/big.png") + "</games>";
    Test_Response huge;
    huge.body = largest_feed(text_limit, "/slow.png");
    Test_Response slow = huge;
    slow.delay_ms = 1000;
    std::printf("PROMO_INPUTS picture_bytes=%zu feed_bytes=%zu\n", picture.body.size(), huge.body.size());
    Servers servers;
    const bool served = start_servers({{"/big.png", picture},
                                       {"/slow.png", slow_picture},
                                       {"/feed.xml", feed},
                                       {"/huge.xml", huge},
                                       {"/slow.xml", slow}},
                                      servers);
    if (!served) {
        std::fprintf(stderr, "promo_bench: no local server\n");
        stop_servers(servers);
        return 1;
    }

    const Case cases[] = {
        {"menu_without_panel", ""},
        {"largest_picture", "/feed.xml"},
        {"largest_feed", "/huge.xml"},
        {"slow_largest_feed", "/slow.xml"},
        {"https_largest_picture", "/feed.xml", true},
        {"https_largest_feed", "/huge.xml", true},
    };
    int status = 0;
    for (const Case& c : cases) {
        if (std::getenv("PROMO_CASE") && std::string(std::getenv("PROMO_CASE")) != c.name) continue;
        const Result r = run_case(servers, c, 6.0);
        if (r.frames == 0) status = 1;
        std::printf(
            "PROMO case=%s frames=%ld frame_ms_p99=%.2f frame_ms_max=%.2f main_cpu_ms_max=%.2f cpu_ms_per_frame=%.2f "
            "shown=%s\n",
            c.name, r.frames, r.p99, r.max, r.cpu_max, r.process_cpu_per_frame, r.shown ? "yes" : "no");
        std::fflush(stdout);
    }
    stop_servers(servers);
    return status;
}
