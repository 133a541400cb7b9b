// No frame waits for the disk: a whole match played by the built-in player on a real data folder,
// with every write SQLite makes counted by thread and by moment (through SQLite's own system-call
// table, from outside the store). None may come from the game's thread inside a frame; the match's
// saves still reach the file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/autoplay.h"
#include "platform/frame_observer.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

struct Write_Count {
    std::thread::id game_thread;
    std::atomic<bool> in_frame{false};
    std::atomic<long> in_frames{0};
    std::atomic<long> all{0};
    std::atomic<long> frames{0};
    sqlite3_syscall_ptr write = nullptr;
    sqlite3_syscall_ptr pwrite = nullptr;
    sqlite3_syscall_ptr pwrite64 = nullptr;
    sqlite3_syscall_ptr ftruncate = nullptr;

    void note() {
        ++all;
        if (in_frame.load() && std::this_thread::get_id() == game_thread) ++in_frames;
    }
};

Write_Count counted;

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
int counting_ftruncate(int fd, off_t size) {
    counted.note();
    return reinterpret_cast<int (*)(int, off_t)>(counted.ftruncate)(fd, size);
}

class Frame_Marks : public Frame_Observer {
public:
    void frame_begun(Engine&) override {
        counted.in_frame = true;
        ++counted.frames;
    }
    void frame_ended(Engine&) override { counted.in_frame = false; }
};

TEST(Saves_Off_Frame, AMatchMakesNoStoreWriteInsideAFrame) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    ASSERT_NE(vfs, nullptr);
    counted.game_thread = std::this_thread::get_id();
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
    int hooked = 0;
    for (const Hook& h : hooks) {
        *h.real = vfs->xGetSystemCall(vfs, h.name);
        if (*h.real && vfs->xSetSystemCall(vfs, h.name, h.counting) == SQLITE_OK) ++hooked;
    }
    ASSERT_GT(hooked, 0);

    Temp_Dir dir;
    Frame_Marks marks;
    Engine_Options engine_options;
    engine_options.headless = true;
    engine_options.seed = 5;
    engine_options.frame_observer = &marks;
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.matches = 1;
    options.seed = 5;
    options.seed_given = true;
    options.data_dir = dir.path();
    log_set_stderr(false);
    const int status = run_autoplay(engine_options, options);
    log_set_stderr(true);
    vfs->xSetSystemCall(vfs, nullptr, nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_GT(counted.frames.load(), 1000);
    EXPECT_GT(counted.all.load(), 0) << "the match saved nothing";
    EXPECT_EQ(counted.in_frames.load(), 0) << "store writes made by the game's thread inside a frame";
    // What the match saved is on disk: its reward was paid into the coins.
    Prefs after;
    after.open(dir.path());
    EXPECT_NE(after.read_int("Current_Money", 800), 800);
}

}  // namespace
}  // namespace deuce
