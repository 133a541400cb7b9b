/*
 * Plays the game in a temporary directory that works at first and then runs out of room or refuses
 * writes, and checks that play goes on in memory. Both tests record log lines through a hook, play
 * the same fixed round of operations several times, and at the end open the file with a new Prefs
 * to compare it with a state noted earlier. Where no tmpfs can be mounted, a process limit or
 * permission bits stand in for the fault. Failed checks are gathered, so one does not stop those
 * after it.
 */
#include "tools/faults/space_faults.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "tools/faults/game_driver.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

struct Line {
    Log_Level level;
    std::string tag;
    std::string text;
};

void keep_line(Log_Level level, const char* tag, std::string_view text, void* user) {
    static_cast<std::vector<Line>*>(user)->push_back(Line{level, tag, std::string(text)});
}

// The tag must match whole and the text only in part, so the checks depend on the wording of the
// log messages.
int count(const std::vector<Line>& lines, const char* tag, const char* part) {
    int n = 0;
    for (const Line& l : lines)
        if (l.tag == tag && l.text.find(part) != std::string::npos) ++n;
    return n;
}

// A private copy of the mount table, so what is mounted here vanishes with this process.
bool private_mounts() {
    if (unshare(CLONE_NEWNS) != 0) return false;
    // A new namespace can still pass mounts back to the old one where the root is shared; marking
    // everything private stops that.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

fs::path make_temp_dir(const char* stem) {
    std::string pattern = std::string("/tmp/") + stem + "_XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Collects failures without ending the test; report prints them and turns them into the exit
// status.
struct Checks {
    std::vector<std::string> failed;
    void check(bool ok, const std::string& what) {
        if (!ok) failed.push_back(what);
    }
    int report(const char* name, const std::string& mode) {
        for (const std::string& f : failed) std::printf("FAIL %s: %s\n", name, f.c_str());
        std::printf("%s %s mode=%s\n", name, failed.empty() ? "ok" : "FAILED", mode.c_str());
        return failed.empty() ? 0 : 1;
    }
};

void no_announce(const Save_State&) {}

// Store, match and store again, with operations in each; every one must land in memory.
void play_a_while(Game_Driver& game, Checks& c, const char* when) {
    // The same checks run several times in one test, so each message names the phase it belongs
    // to.
    const std::string w = std::string(" (") + when + ")";
    c.check(game.open_store(false), "store opens" + w + ": " + game.problem());
    c.check(game.match_result(true, 4, 1500), "a win pays" + w + ": " + game.problem());
    c.check(game.open_store(false), "store opens again" + w + ": " + game.problem());
    c.check(game.purchase(5), "a ball is bought" + w + ": " + game.problem());
    game.step(120);
    c.check(game.match_result(false, 2, 400), "a loss pays" + w + ": " + game.problem());
    game.step(120);
}

}  // namespace

int run_full_disk_test(std::uint64_t seed) {
    log_set_stderr(false);
    Checks c;
    const fs::path root = make_temp_dir("deuce_full");
    std::string mode = "tmpfs";
    // The order matters: nothing is mounted unless the mount table is private first.
    const bool mounted = private_mounts() && mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted) mode = "rlimit_fsize (no tmpfs mount here)";
    const fs::path data = root / "data";
    std::vector<Line> lines;
    log_set_hook(&keep_line, &lines);
    Save_State held;
    {
        // The game lives in this inner scope so that it is destroyed before the hook is removed
        // and the file is opened again.
        Game_Driver game(data, seed, &no_announce, nullptr);
        c.check(game.engine().prefs().persistent(), "the store opens on the empty disk");
        play_a_while(game, c, "disk with room");
        // A count of zero here means the single failure expected later belongs to the full disk.
        c.check(count(lines, "prefs", "cannot save") == 0, "no save fails while there is room");

        // Fill the disk, or forbid any file from growing.
        const fs::path filler = root / "filler";
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        if (mounted) {
            std::FILE* f = std::fopen(filler.c_str(), "w");
            std::vector<char> block(4096, 'x');
            // Flushing each block makes the lack of space show up at once; fwrite alone could
            // succeed into the buffer. The loop ends at the first block that does not fit.
            while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
            }
            if (f) std::fclose(f);
        } else {
            // Growing a file past the limit raises SIGXFSZ, which by default ends the process.
            // Ignored, it lets the write fail with an error, so this has to come before the limit
            // is set.
            signal(SIGXFSZ, SIG_IGN);
            rlimit tiny = before;
            // Only the soft limit drops, to one byte. The hard limit stays, which allows the old
            // value to be restored below.
            tiny.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &tiny);
        }
        play_a_while(game, c, "full disk");
        // The second round shows that a lasting fault is not logged again.
        play_a_while(game, c, "still full");
        c.check(game.engine().scene_index() == 2, "the game went on to the match scene");
        const int failures = count(lines, "prefs", "cannot save");
        c.check(failures == 1, "the full disk is said once in the log (said " + std::to_string(failures) + " times)");
        held = game.state();

        // Room again: the next save takes everything held in memory.
        if (mounted) {
            std::error_code ec;
            fs::remove(filler, ec);
        } else {
            setrlimit(RLIMIT_FSIZE, &before);
        }
        c.check(game.open_store(false), "store opens once there is room: " + game.problem());
        c.check(count(lines, "prefs", "again after an earlier failure") == 1, "the recovery is said in the log");
        // Taken after the recovery, this is the state the file must match.
        held = game.state();
    }
    log_set_hook(nullptr, nullptr);
    {
        // A new object has to read the file, so the comparison is not memory against itself.
        Prefs prefs;
        prefs.open(data);
        c.check(read_state(prefs) == held,
                "the file holds what the session held: " + state_text(read_state(prefs)) + " vs " + state_text(held));
    }
    // The mount has to go before the directory can be removed. Detaching works even if something
    // in it is still in use.
    if (mounted) umount2(root.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(root, ec);
    return c.report("FULL_DISK", mode);
}

int run_read_only_test(std::uint64_t seed) {
    log_set_stderr(false);
    Checks c;
    const fs::path root = make_temp_dir("deuce_ro");
    const bool mounted = private_mounts() && mount("tmpfs", root.c_str(), "tmpfs", 0, "size=4m") == 0;
    const fs::path data = root / "data";
    Save_State stored;
    {
        // This session writes the file that the read-only one will find. It must end before the
        // remount, which fails while a file is open for writing.
        Game_Driver game(data, seed, &no_announce, nullptr);
        play_a_while(game, c, "before");
        stored = game.state();
    }
    std::string mode = "read-only tmpfs";
    // A remount changes the flags of the mounted tmpfs and keeps its files.
    bool read_only = mounted && mount(nullptr, root.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (!read_only) {
        // Permission bits stop only an ordinary user.
        mode = "write-protected directory as an ordinary user";
        // mkdtemp gives access to the owner alone, so others need read and execute here to reach
        // the data after the change of user.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        // Without write permission on the directory, files in it cannot be created, renamed or
        // removed.
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        for (const fs::directory_entry& e : fs::directory_iterator(data))
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Root passes over permission bits, so it becomes user 65534 for the rest of the process.
        // The group changes first, because after setuid the right to change it is gone.
        read_only = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
    }
    if (!read_only) {
        std::printf("READ_ONLY skipped: neither a read-only mount nor an ordinary user can be had here\n");
        // Status 0 keeps a machine that offers neither way from counting as a failure.
        return 0;
    }
    // Recording starts only now, so lines from the writable session are not counted.
    std::vector<Line> lines;
    log_set_hook(&keep_line, &lines);
    {
        Game_Driver game(data, seed, &no_announce, nullptr);
        c.check(!game.engine().prefs().persistent(), "the store knows it cannot write");
        c.check(game.state() == stored,
                "the stored values are shown: " + state_text(game.state()) + " vs " + state_text(stored));
        play_a_while(game, c, "read-only");
        play_a_while(game, c, "read-only, later");
        c.check(game.engine().scene_index() == 2, "the game went on to the match scene");
        const int said = count(lines, "prefs", "this session only");
        c.check(said == 1, "memory-only is said once in the log (said " + std::to_string(said) + " times)");
    }
    log_set_hook(nullptr, nullptr);
    {
        // Both rounds changed values in memory, so equality with the earlier state shows that none
        // of them reached the file.
        Prefs prefs;
        prefs.open(data);
        c.check(read_state(prefs) == stored, "nothing on disk changed");
    }
    if (mounted) umount2(root.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(root, ec);
    return c.report("READ_ONLY", mode);
}

}  // namespace deuce
