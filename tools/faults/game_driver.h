#pragma once
// The game in a headless engine on a real data directory, with the real scenes (3 store, 2 match)
// and the real operations that change coins and ownership: store purchases, the store's rewarded
// video (through the local video service and a tap on its close control), the match's result
// screens and the store's reset. Each operation first works out the state it will save, hands it to
// `announce` (the fault runs print it before the save can start), runs, and then checks the game
// holds exactly that state.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/engine.h"
#include "tools/faults/save_state.h"

namespace deuce {

class Store_Script;

class Game_Driver {
public:
    using Announce = std::function<void(const Save_State& expected)>;
    using Done = std::function<void()>;

    // announce hears each state before the operation that saves it runs; done, after the game was
    // found holding it.
    Game_Driver(const std::filesystem::path& data_dir, std::uint64_t seed, Announce announce, Done done);

    Engine& engine() { return engine_; }
    // What the game holds in memory now.
    Save_State state() const;
    // Empty after every operation that went as announced; else what differed.
    const std::string& problem() const { return problem_; }

    // Each returns false when the operation could not run (too few coins, no item left, no video
    // offer in the scene) or did not end in the announced state (see problem()).
    bool open_store(bool reset);
    bool purchase(int category);
    // In the store scene when it carries the video offer; else in the offer's own test scene.
    bool watch_store_video();
    bool open_video_store();
    bool match_result(bool win, int rung, int reward);
    // One operation drawn at random, weighted so that coins come in as fast as they go out.
    bool random_operation(std::mt19937& random);

    // Frames of 1/60 s.
    void step(int frames = 1);
    // A press and a release at the middle of a live widget, through the pointer path a finger uses.
    bool tap(const std::string& path);
    bool video_offer_present();

private:
    bool expect(const Save_State& expected, const char* what);
    Store_Script* store();

    Engine engine_;
    Announce announce_;
    Done done_;
    std::string problem_;
};

}  // namespace deuce
