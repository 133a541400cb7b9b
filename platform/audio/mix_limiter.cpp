/*
 * Runs one gain over the stream frame by frame; it carries over between process calls, so a
 * release can span several buffers.
 */
#include "platform/audio/mix_limiter.h"

#include <cmath>

namespace deuce::audio {

// At 48000 Hz and 0.1 s, release_ is 1 - exp(-1 / 4800), about 0.0002 per frame.
Mix_Limiter::Mix_Limiter(int sample_rate, float ceiling, float release_seconds)
    : ceiling_(ceiling),
      release_(1.0f - std::exp(-1.0f / (static_cast<float>(sample_rate > 0 ? sample_rate : 1) *
                                        (release_seconds > 0.0f ? release_seconds : 1e-3f)))) {}

void Mix_Limiter::process(float* samples, std::size_t sample_count, int channels) {
    if (channels < 1) channels = 1;
    const std::size_t width = static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i + width <= sample_count; i += width) {
        float peak = 0.0f;
        for (std::size_t c = 0; c < width; ++c) peak = std::fmax(peak, std::fabs(samples[i + c]));
        // Back toward 1 first, then down at once if this frame would pass the ceiling.
        gain_ += (1.0f - gain_) * release_;
        // With ceiling 0.9 and gain 1, a peak of 1.8 sets the gain to 0.5.
        if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
        if (gain_ >= 1.0f) continue;
        for (std::size_t c = 0; c < width; ++c) samples[i + c] *= gain_;
    }
}

}  // namespace deuce::audio
