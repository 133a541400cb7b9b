// What a save costs the game's thread now that the saver thread commits it, against what the whole
// commit costs (the write-ahead log written and synced, then emptied into the file): the figure a
// frame paid for every save before. "allocs/save" is the game thread's steady-state heap figure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

using namespace deuce;

// A store on disk in a fresh folder, with the keys a purchase writes already known.
class Store_On_Disk {
public:
    Store_On_Disk() {
        char pattern[] = "/tmp/deuce-prefs-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) dir_ = made;
        log_set_stderr(false);
        prefs_.open(dir_);
        write(0);
        prefs_.save();
        prefs_.wait_saved();
    }
    ~Store_On_Disk() {
        prefs_.wait_saved();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Store_On_Disk(const Store_On_Disk&) = delete;
    Store_On_Disk& operator=(const Store_On_Disk&) = delete;
    void write(int n) {
        prefs_.write_int("Current_Money", 5000 - n);
        prefs_.write_int("IsPurchase_Ball_3", n & 1);
    }
    Prefs& prefs() { return prefs_; }

private:
    std::filesystem::path dir_;
    Prefs prefs_;
};

// On the game's thread: the values handed to the saver, nothing waited for.
void BM_Prefs_Save_In_A_Frame(benchmark::State& state) {
    Store_On_Disk store;
    int n = 0;
    long allocations = 0;
    for (auto _ : state) {
        store.write(++n);
        const long before = deuce_allocation_count();
        benchmark::DoNotOptimize(store.prefs().save());
        allocations += deuce_allocation_count() - before;
        // Not timed: one save at a time, as the game makes them.
        state.PauseTiming();
        store.prefs().wait_saved();
        state.ResumeTiming();
    }
    state.counters["allocs/save"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
// A fixed count: each untimed wait for the disk is a hundred times the timed part.
BENCHMARK(BM_Prefs_Save_In_A_Frame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The whole commit, until the store says it is on disk.
void BM_Prefs_Save_Until_On_Disk(benchmark::State& state) {
    Store_On_Disk store;
    int n = 0;
    for (auto _ : state) {
        store.write(++n);
        store.prefs().save();
        benchmark::DoNotOptimize(store.prefs().wait_saved());
    }
}
BENCHMARK(BM_Prefs_Save_Until_On_Disk)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
