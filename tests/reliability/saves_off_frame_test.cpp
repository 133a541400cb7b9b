// No frame waits for the disk: a whole match played by the built-in player on a real data folder,
// then a purchase tapped in the store, with every write SQLite makes counted by thread and by moment
// (through SQLite's own system-call table, from outside the store). None may come from the game's
// thread inside a frame; the saves still reach the file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "rally/auto_player.h"
#include "support/frontend_fixture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// This code counts the write calls SQLite makes and tells which of them hold up a frame.
// Counting_Writes stores SQLite's real functions in the global counted and puts counting ones in
// their place, each of which calls note() and passes the call on unchanged. The helpers frame()
// and tap() raise in_frame while frames run, and note() blames a frame only if the flag is up and
// the caller is the thread that built Counting_Writes. The hooks go in before the fixture is made
// and outlive it.
struct Write_Count {
    std::thread::id game_thread;
    // Atomic, because a save on another thread may read the flag while the game's thread changes
    // it.
    std::atomic<bool> in_frame{false};
    std::atomic<long> in_frames{0};
    std::atomic<long> all{0};
    sqlite3_syscall_ptr write = nullptr;
    sqlite3_syscall_ptr pwrite = nullptr;
    sqlite3_syscall_ptr pwrite64 = nullptr;
    sqlite3_syscall_ptr ftruncate = nullptr;

    // A write from another thread during a frame raises all but not in_frames, so a background
    // save may overlap a frame.
    void note() {
        ++all;
        if (in_frame.load() && std::this_thread::get_id() == game_thread) ++in_frames;
    }
};

// A global, because SQLite calls plain function pointers, which cannot carry an object along.
Write_Count counted;

// SQLite hands out the real function as a generic pointer, so it has to be cast back to its exact
// signature before the call; the same holds for the three functions below.
ssize_t counting_write(int fd, const void* data, size_t n) {
    counted.note();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(counted.write)(fd, data, n);
}
ssize_t counting_pwrite(int fd, const void* data, size_t n, off_t at) {
    counted.note();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(counted.pwrite)(fd, data, n, at);
}
ssize_t counting_pwrite64(int fd, const void* data, size_t n, off64_t at) {
    counted.note();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(counted.pwrite64)(fd, data, n, at);
}
// Cutting a file changes it on disk as well, so it counts like a write.
int counting_ftruncate(int fd, off_t size) {
    counted.note();
    return reinterpret_cast<int (*)(int, off_t)>(counted.ftruncate)(fd, size);
}

// SQLite's writes go through the counters while it lives.
class Counting_Writes {
public:
    // This must run on the thread that will step the frames, since note() compares against it.
    // Without a default VFS nothing is hooked and hooked() stays 0, which the test refuses.
    Counting_Writes() : vfs_(sqlite3_vfs_find(nullptr)) {
        counted.game_thread = std::this_thread::get_id();
        if (!vfs_) return;
        struct Hook {
            const char* name;
            sqlite3_syscall_ptr* real;
            sqlite3_syscall_ptr counting;
        };
        const Hook hooks[] = {
            {"write", &counted.write, reinterpret_cast<sqlite3_syscall_ptr>(&counting_write)},
            {"pwrite", &counted.pwrite, reinterpret_cast<sqlite3_syscall_ptr>(&counting_pwrite)},
            {"pwrite64", &counted.pwrite64, reinterpret_cast<sqlite3_syscall_ptr>(&counting_pwrite64)},
            {"ftruncate", &counted.ftruncate, reinterpret_cast<sqlite3_syscall_ptr>(&counting_ftruncate)},
        };
        // The real pointer is stored before the hook is set, so a counting function has something
        // to call from the start. SQLite gives null for a call its build does not have; that hook
        // is skipped, and hooked_ may end below four.
        for (const Hook& h : hooks) {
            *h.real = vfs_->xGetSystemCall(vfs_, h.name);
            if (*h.real && vfs_->xSetSystemCall(vfs_, h.name, h.counting) == SQLITE_OK) ++hooked_;
        }
    }
    ~Counting_Writes() {
        // A null name puts every system call back to its default, undoing all the hooks at once.
        if (vfs_) vfs_->xSetSystemCall(vfs_, nullptr, nullptr);
    }
    // A copy's destructor would take the hooks out while the first object still relied on them.
    Counting_Writes(const Counting_Writes&) = delete;
    Counting_Writes& operator=(const Counting_Writes&) = delete;
    int hooked() const { return hooked_; }

private:
    sqlite3_vfs* vfs_;
    int hooked_ = 0;
};

// A missing object counts as not showing, so a path can be asked for before it exists.
bool showing(Frontend_Fixture& f, std::string_view path) {
    const Object* o = f.scene().find_path(path);
    return o && o->active();
}

bool usable(Frontend_Fixture& f, std::string_view path) {
    const Object* o = f.scene().find_path(path);
    const Button* b = o ? o->get<Button>() : nullptr;
    return b && b->usable();
}

// Frames, and taps (which run frames), marked as such for the count.
void frame(Frontend_Fixture& f) {
    // The flag is up only around the step, so saves made directly by the test body are not held
    // against a frame.
    counted.in_frame = true;
    f.step();
    counted.in_frame = false;
}
bool tap(Frontend_Fixture& f, const std::string& path) {
    counted.in_frame = true;
    const bool tapped = f.tap(path);
    counted.in_frame = false;
    return tapped;
}

TEST(Saves_Off_Frame, AMatchAndAPurchaseMakeNoStoreWriteInsideAFrame) {
    Temp_Dir dir;
    Counting_Writes writes;
    // With no hook in place the zero expected at the end would prove nothing.
    ASSERT_GT(writes.hooked(), 0);
    {
        Frontend_Fixture f(11, dir.path());
        Prefs& prefs = f.prefs();
        prefs.write_int("Match_Type", 0);
        prefs.write_int("Reward_Win_Match", 300);
        prefs.write_int("Reward_Lose_Match", 100);
        prefs.write_int("Current_Money", 5000);
        prefs.write_int("Hint_Seen", 1);
        prefs.save();
        ASSERT_TRUE(prefs.wait_saved());
        // Taken after the set-up save has finished, so the difference at the end counts only saves
        // from the match and the store.
        const long before = prefs.save_count();

        ASSERT_TRUE(f.open(2));
        Auto_Player player(f.engine(), Auto_Player_Settings{0.7f, 11});
        // A lost match offers extra time first; it is turned down.
        int frames = 0;
        // The cap is 90,000 rounds, or 1500 seconds of play at 60 frames a second. A tap may run
        // several frames but adds one round.
        for (; frames < 60 * 1500 && !showing(f, "Canvas_WinLose"); ++frames) {
            if (usable(f, "UI/Panel_Prompt/Card/Button_Decline")) {
                // The player lets go before the tap, so its own held input does not mix with it.
                player.release();
                ASSERT_TRUE(tap(f, "UI/Panel_Prompt/Card/Button_Decline"));
                continue;
            }
            player.before_frame();
            frame(f);
        }
        player.release();
        if (!showing(f, "Canvas_WinLose")) {
            std::string active;
            for (const Object* root : f.scene().roots())
                for (const Object* c : root->children())
                    if (c->active()) active += std::string(c->name()) + " ";
            ADD_FAILURE() << "scale " << f.engine().clock().time_scale() << " now " << f.now() << " active: " << active;
        }
        ASSERT_TRUE(showing(f, "Canvas_WinLose"))
            << "the match did not end in " << frames << " frames, scene " << f.engine().scene_index();
        for (int n = 0; n < 10; ++n) frame(f);

        ASSERT_TRUE(f.open(3));
        const std::string root = "Canvas_Store/";
        ASSERT_TRUE(tap(f, root + "Tabs/Tab_Gear"));
        ASSERT_TRUE(tap(f, root + "Panel_Racket/Card_Ball/Arrow_Next"));
        ASSERT_TRUE(tap(f, root + "Panel_Racket/Card_Ball/Button_Purchase"));
        for (int n = 0; n < 10; ++n) frame(f);
        EXPECT_GT(prefs.save_count() - before, 3) << "the match and the store saved";
        EXPECT_TRUE(prefs.wait_saved());
    }
    // This shows that the hooks really fired, without which the zero below could pass for nothing.
    EXPECT_GT(counted.all.load(), 0);
    EXPECT_EQ(counted.in_frames.load(), 0) << "store writes made by the game's thread inside a frame";
    // What was saved is on disk: the ball bought, and the match's reward in the coins.
    Prefs after;
    // The fixture is gone by now, so these values come from the file and not from its memory.
    after.open(dir.path());
    EXPECT_EQ(after.read_int("IsPurchase_Ball_1", 0), 1);
    // The floor is 4099: 5000 at the start plus 100 for a lost match, less 1000 for the purchase,
    // less 1 for the strict comparison. A win gives 4300 and passes too, but 4000, with no reward
    // saved, fails.
    EXPECT_GT(after.read_int("Current_Money", 0), 5000 + 100 - 1000 - 1);
}

}  // namespace
}  // namespace deuce
