#pragma once
// Sound playback: clips, sound sources and the master volume.
namespace deuce {

class Audio {
public:
    explicit Audio(bool silent) : silent_(silent) {}
    bool silent() const { return silent_; }
    // Advances the silent backend's timing by dt seconds of game time.
    void update(float dt);

private:
    bool silent_;
};

}  // namespace deuce
