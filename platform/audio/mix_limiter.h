#pragma once
// The last stage of the mix, on the mixer's float bus: a peak limiter that keeps every output sample
// under a ceiling just below full scale. Sounds are summed without clamping first (the bus is float),
// so where a voice, the crowd and a racket meet, the whole mix comes down for a moment instead of
// being cut flat at full scale. The gain falls at once (no sample ever passes the ceiling) and comes
// back up over the release time; below the ceiling the signal passes untouched.
//
// Runs on the audio thread; one limiter per output stream.
#include <cstddef>

namespace deuce::audio {

class Mix_Limiter {
public:
    // ceiling: the largest sample magnitude let out; release: seconds for the gain to win back about
    // two thirds of the way to 1 after a peak.
    Mix_Limiter(int sample_rate, float ceiling, float release_seconds);

    // In place; samples interleaved, `channels` to a frame. Every channel of a frame gets the same
    // gain, so a stereo image does not move.
    void process(float* samples, std::size_t sample_count, int channels);

    float gain() const { return gain_; }
    float ceiling() const { return ceiling_; }

private:
    float ceiling_;
    float release_;  // share of the way back to 1 won per frame
    float gain_ = 1.0f;
};

}  // namespace deuce::audio
