#pragma once
// Lengths of sound files read from their headers, without decoding: the silent backend needs real
// clip lengths and has no mixer to ask.
#include <filesystem>
#include <string>

namespace deuce::audio {

// WAV (RIFF with a fmt and a data chunk) or Ogg (Vorbis or Opus). False with a reason otherwise.
bool read_clip_length(const std::filesystem::path& file, float& seconds, std::string& error);

}  // namespace deuce::audio
