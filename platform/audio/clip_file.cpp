/*
 * Works out how long a sound lasts by loading the whole file and reading its container structure,
 * without decoding samples. read_clip_length() picks the parser from the first four bytes: the WAV
 * one divides the data size by the byte rate, the Ogg one divides the last sample position by the
 * sample rate. Multi-byte values are assembled byte by byte, so the result does not depend on the
 * machine's byte order. On failure, error holds the reason and seconds is left untouched.
 */
#include "platform/audio/clip_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace deuce::audio {

static std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
static std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
static std::uint64_t le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

// Walks the chunks in file order and needs fmt before data. At 176400 bytes per second, a data
// chunk of 352800 bytes gives 2 s.
static bool wav_length(const std::vector<unsigned char>& b, float& seconds, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return false;
    }
    std::uint32_t byte_rate = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const unsigned char* chunk = b.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > b.size()) {
                error = "short fmt chunk";
                return false;
            }
            byte_rate = le32(b.data() + body + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byte_rate == 0) {
                error = "data before a usable fmt chunk";
                return false;
            }
            // A header written before the length was known may claim more than the file holds.
            const std::uint64_t present = b.size() - body;
            const std::uint64_t bytes = size < present ? size : present;
            seconds = static_cast<float>(static_cast<double>(bytes) / byte_rate);
            return true;
        }
        // Skips the chunk with its pad byte: a 5-byte body starting at 20 puts the next header at
        // 26, not 25. Missing the pad would misread every later chunk.
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    error = "no data chunk";
    return false;
}

static bool ogg_length(const std::vector<unsigned char>& b, float& seconds, std::string& error) {
    // First page: 27 header bytes, the segment table, then the codec's identification packet.
    if (b.size() < 28) {
        error = "short Ogg file";
        return false;
    }
    // The segment table has one byte per segment, so its length moves the packet: with one segment
    // the packet starts at 28. The 19 bytes checked next cover all the reads from either codec's
    // header.
    const std::size_t segments = b[26];
    const std::size_t packet = 27 + segments;
    if (packet + 19 > b.size()) {
        error = "short Ogg first page";
        return false;
    }
    const unsigned char* p = b.data() + packet;
    double rate = 0.0;
    std::uint64_t skip = 0;
    if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
        rate = le32(p + 12);
    } else if (std::memcmp(p, "OpusHead", 8) == 0) {
        rate = 48000.0;  // Opus granule positions always count 48 kHz samples
        skip = le16(p + 10);
    } else {
        error = "Ogg stream is neither Vorbis nor Opus";
        return false;
    }
    if (rate <= 0.0) {
        error = "Ogg stream without a sample rate";
        return false;
    }
    // The last page's granule position is the stream's sample count.
    for (std::size_t at = b.size() - 27 + 1; at-- > 0;) {
        // Searches backwards from the last offset where a full 27-byte page header fits, so the
        // fixed-offset reads stay inside the buffer. Requiring the version byte to be 0 rejects
        // some chance matches of the marker inside audio data.
        if (std::memcmp(b.data() + at, "OggS", 4) != 0 || b[at + 4] != 0) continue;
        const std::uint64_t granule = le64(b.data() + at + 6);
        if (granule == ~std::uint64_t(0)) continue;  // a page on which no packet ends
        // Opus counts its leading skip samples in the granule: 96312 with a skip of 312 gives
        // 96000 / 48000 = 2 s. A granule below the skip gives 0 instead of wrapping around.
        seconds = static_cast<float>(static_cast<double>(granule > skip ? granule - skip : 0) / rate);
        return true;
    }
    error = "no Ogg page with a granule position";
    return false;
}

bool read_clip_length(const std::filesystem::path& file, float& seconds, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return wav_length(bytes, seconds, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return ogg_length(bytes, seconds, error);
    error = "not a WAV or Ogg file";
    return false;
}

}  // namespace deuce::audio
