/*
 * Starts the game as a child process again and again, kills it with SIGKILL, and compares the
 * store on disk with the states the child announced. The child prints PENDING before a save and
 * SAVED after it, so at the kill the parent knows the last finished state and perhaps one in
 * flight, and the disk must hold one of the two. Pipe text collects in a buffer, is cut into lines
 * and is folded into one History per run. Runs share one data directory, so the state found after
 * one run is the base of the next.
 */
#include "tools/faults/kill_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "tools/faults/game_driver.h"
#include "tools/faults/save_state.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// Uses write directly because text in a stdio buffer would die with the process, while bytes
// already in the pipe survive SIGKILL. A short write continues from where it stopped.
void say(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) _exit(4);
        done += static_cast<std::size_t>(n);
    }
}

// What the parent learns from the child's lines.
struct History {
    Save_State committed;
    // Set by a PENDING line and emptied by the next SAVED; a value left here at the kill means
    // that save had not been confirmed.
    std::optional<Save_State> pending;
    int pendings = 0;
    int saves = 0;
    std::string problem;
    bool bad_line = false;
    bool no_video_offer = false;
};

// With committed at coins=800, a PENDING line with coins=900 leaves committed alone and sets
// pending; SAVED then moves 900 into committed. A second PENDING before SAVED replaces the first.
void take_line(const std::string& line, History& h) {
    if (line.rfind("PENDING ", 0) == 0) {
        Save_State s;
        if (!parse_state(line.substr(8), s)) {
            h.bad_line = true;
            return;
        }
        h.pending = s;
        ++h.pendings;
    } else if (line == "SAVED") {
        if (h.pending) h.committed = *h.pending;
        h.pending.reset();
        ++h.saves;
    } else if (line.rfind("PROBLEM ", 0) == 0) {
        h.problem = line.substr(8);
    } else if (line.rfind("NOTE ", 0) == 0) {
        // The searched words must stay part of the NOTE that run_fault_child prints. Other notes
        // are accepted and ignored.
        if (line.find("no video offer") != std::string::npos) h.no_video_offer = true;
    } else {
        h.bad_line = true;
    }
}

// Reads what is there without waiting longer than wait_ms; false at the end of the stream.
bool read_some(int fd, std::string& buffer, int wait_ms) {
    // A timeout and a failed poll both count as "still open", so the caller needs its own
    // deadline.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return true;
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// Hands complete lines to the history; returns how many PENDING lines they held.
int take_lines(std::string& buffer, History& h) {
    // An unfinished last line stays in the buffer for the next call: "SAVED\nPEND" yields one line
    // and leaves "PEND". A PENDING line that does not parse is not counted.
    int pendings = 0;
    std::size_t end = 0;
    while ((end = buffer.find('\n')) != std::string::npos) {
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        const int before = h.pendings;
        take_line(line, h);
        pendings += h.pendings - before;
    }
    return pendings;
}

struct Reopen {
    bool opened = false;
    bool set_aside = false;
    Save_State state;
    std::vector<std::string> errors;
};

void collect_errors(Log_Level level, const char*, std::string_view text, void* user) {
    if (level == Log_Level::Error) static_cast<std::vector<std::string>*>(user)->push_back(std::string(text));
}

Reopen reopen(const fs::path& dir) {
    Reopen r;
    // The hook goes in before the open and comes out after the inner scope has destroyed Prefs, so
    // errors logged while opening or closing are both collected.
    log_set_hook(&collect_errors, &r.errors);
    {
        Prefs prefs;
        prefs.open(dir);
        r.opened = prefs.persistent();
        r.state = read_state(prefs);
    }
    log_set_hook(nullptr, nullptr);
    // With an error code, a directory that cannot be read gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) r.set_aside = true;
    return r;
}

}  // namespace

// Any return from here is a failure to the parent, even status 0 after the last operation, because
// it expects death by signal.
int run_fault_child(const fs::path& data_dir, std::uint64_t seed) {
    // Never outlive the parent, whatever happens to it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    log_set_stderr(false);
    Game_Driver game(
        data_dir, seed, [](const Save_State& expected) { say("PENDING " + state_text(expected)); },
        []() { say("SAVED"); });
    // This generator takes 32 bits, so the low half of the seed picks the operations while the
    // driver gets all 64.
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    if (!game.open_store(false)) {
        say("PROBLEM " + game.problem());
        return 3;
    }
    if (!game.video_offer_present())
        say("NOTE the store scene has no video offer; videos play in the offer's test scene");
    // Bounded, so a parent that never kills cannot leave it running.
    for (int op = 0; op < 20000; ++op) {
        game.random_operation(random);
        if (!game.problem().empty()) {
            say("PROBLEM " + game.problem());
            return 3;
        }
        game.step();
    }
    return 0;
}

int run_kill_test(const Kill_Options& options) {
    log_set_stderr(false);
    fs::path dir = options.data_dir;
    bool remove_dir = false;
    if (dir.empty()) {
        char pattern[] = "/tmp/deuce_kill_XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = pattern;
        remove_dir = true;
    }
    std::mt19937_64 random(options.seed);
    std::uniform_int_distribution<int> ops_before(1, 12);
    std::uniform_int_distribution<int> delay_us(0, 4000);
    std::uniform_int_distribution<int> startup_ms(0, 400);
    std::uniform_int_distribution<int> percent(0, 99);

    int failures = 0;
    int in_flight = 0;
    int in_flight_new = 0;
    int between = 0;
    int at_startup = 0;
    int saves = 0;
    bool no_video_offer = false;
    // A given directory may already hold progress, so the first base is read from disk and not
    // assumed to be the defaults.
    Save_State expected_base = reopen(dir).state;
    for (int run = 0; run < options.runs; ++run) {
        // Draws 0 to 14 out of 0 to 99 select a startup kill. The other values are drawn in either
        // case, which keeps the order of draws the same for both kinds of run.
        const bool kill_at_startup = percent(random) < 15;
        const int wait_ops = ops_before(random);
        const int wait_us = delay_us(random);
        const int wait_startup_ms = startup_ms(random);
        const std::uint64_t child_seed = random();

        int out[2];
        if (pipe(out) != 0) {
            std::perror("pipe");
            return 1;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string seed_text = std::to_string(child_seed);
            execl(options.self.c_str(), options.self.c_str(), "child", "--data-dir", dir.c_str(), "--seed",
                  seed_text.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must drop its write end, or the draining read below would never see the end
        // of the stream.
        close(out[1]);

        History h;
        h.committed = expected_base;
        std::string buffer;
        bool open = true;
        const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        if (kill_at_startup) {
            usleep(static_cast<useconds_t>(wait_startup_ms) * 1000);
        } else {
            int seen = 0;
            // Each wait lasts at most 50 ms, so the 60 second limit is checked even when the child
            // is silent.
            while (open && seen < wait_ops) {
                open = read_some(out[0], buffer, 50);
                seen += take_lines(buffer, h);
                if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) break;
            }
            // The extra 0 to 4000 microseconds spread the kill over the time before, during and
            // after the save just announced.
            usleep(static_cast<useconds_t>(wait_us));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // The child is gone: whatever it wrote before dying is still in the pipe.
        char chunk[4096];
        ssize_t n = 0;
        while ((n = read(out[0], chunk, sizeof chunk)) > 0) buffer.append(chunk, static_cast<std::size_t>(n));
        // A line cut off by the kill has no newline, so it stays in the buffer and is not taken
        // for a bad line.
        take_lines(buffer, h);
        close(out[0]);
        saves += h.saves;
        no_video_offer = no_video_offer || h.no_video_offer;

        // Later tests overwrite earlier ones, so a fault of the store is reported in preference to
        // one of the child.
        std::string why;
        // This is the raw wait status, so an exit with 3 shows as 768.
        if (!WIFSIGNALED(status)) why = "the game stopped by itself (status " + std::to_string(status) + ")";
        if (!h.problem.empty()) why = "the game broke its own promise: " + h.problem;
        if (h.bad_line) why = "the game printed a line that is not part of the protocol";
        const Reopen r = reopen(dir);
        if (!r.opened) why = "the store does not open for writing after the kill";
        if (r.set_aside) why = "the store was set aside as unreadable after the kill";
        for (const std::string& e : r.errors) why = "reopening logged an error: " + e;
        const bool is_committed = r.state == h.committed;
        const bool is_pending = h.pending && r.state == *h.pending;
        // With 800 coins committed and 900 pending, a disk holding 800 or 900 passes if the other
        // fields match too, and 850 fails.
        if (why.empty() && !is_committed && !is_pending) {
            why = "the store holds " + state_text(r.state) + ", which was never saved whole; last saved " +
                  state_text(h.committed) + (h.pending ? ", in flight " + state_text(*h.pending) : std::string());
        }
        // A startup kill that came after a PENDING line is counted by its save state like the
        // other runs.
        if (kill_at_startup && h.pendings == 0)
            ++at_startup;
        else if (h.pending)
            ++in_flight;
        else
            ++between;
        // A pending state equal to the committed one counts as old, since the disk cannot tell
        // them apart.
        if (h.pending && is_pending && !is_committed) ++in_flight_new;
        if (!why.empty()) {
            ++failures;
            std::printf("FAIL run %d: %s\n", run, why.c_str());
            std::fflush(stdout);
            if (!r.opened || r.set_aside) break;  // nothing after this is meaningful
        }
        // The disk can be ahead of the history when the save finished but SAVED was not printed,
        // so the next base comes from the disk.
        expected_base = r.state;
    }
    std::printf(
        "KILLS runs=%d failures=%d in_flight=%d (new state kept %d, old %d) between_saves=%d at_startup=%d "
        "saves_seen=%d video_offer=%s\n",
        options.runs, failures, in_flight, in_flight_new, in_flight - in_flight_new, between, at_startup, saves,
        no_video_offer ? "absent" : "used");
    if (remove_dir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace deuce
