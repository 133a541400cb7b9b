// Checks the assets generated at build time: every file is there, every clip decodes and fits the
// announcer's fixed timeline, the flags have the scoreboard size, and the two voices differ.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stb/stb_vorbis.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "announcer/announcer_waits.h"

namespace {

namespace fs = std::filesystem;

// Root for the asset paths below; the macro has to be defined by the build.
const fs::path kAssets = DEUCE_BUILD_ASSETS;
// Country codes run from 0 to 19, so this drives both the flag_00 to flag_19 and the country_00 to
// country_19 names.
constexpr int kCountries = 20;
// Must match the number of rows in kFixedCallWaits: a larger value would leave rows with null
// names, from which the tests would build strings.
constexpr int kFixedCalls = 15;

// Pads to the form used in the file names: 7 becomes "07" and 12 stays "12".
std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// A file that cannot be opened gives an empty vector, so two missing files compare equal and fail
// the tests that demand different bytes.
std::vector<unsigned char> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads PNG byte order, most significant first: 00 00 01 00 is 256. Each byte is widened before
// the shift, because a plain unsigned char would become a signed int and a high first byte would
// run into its sign bit.
uint32_t be32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

// Usable only when ok is true; otherwise error says why. A clip refused for having several
// channels still carries its rate and channel count, but no samples.
struct Clip {
    bool ok = false;
    std::string error;
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<float> samples;  // mono, -1..1
    // One sample per moment, as clips are mono: 11025 samples at 22050 Hz are 0.5 s. A clip that
    // never loaded has rate 0 and lasts 0 s instead of dividing by zero.
    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// Decodes an Ogg Vorbis clip whole (stb_vorbis, not the game's own mixer): the strict reading the
// game's loading is checked against.
Clip load_clip(const fs::path& path) {
    Clip clip;
    int channels = 0;
    int rate = 0;
    short* pcm = nullptr;
    // The decoder returns the frame count, negative on failure, and allocates the buffer itself;
    // this function then owns it.
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
    if (frames < 0 || !pcm) {
        clip.error = "not an Ogg Vorbis file";
        return clip;
    }
    clip.channels = channels;
    clip.rate = rate;
    // The width of the decoder's short output, not something stored in the Ogg file.
    clip.bits = 16;
    if (channels != 1) {
        clip.error = "expected mono";
    } else {
        clip.samples.reserve(static_cast<size_t>(frames));
        // Dividing by 32768 maps the lowest short to exactly -1 and the highest, 32767, to just
        // under 1.
        for (int i = 0; i < frames; ++i) clip.samples.push_back(static_cast<float>(pcm[i]) / 32768.0f);
        clip.ok = true;
    }
    // Both the mono and the refused multi-channel path come through here, so the decoder's buffer
    // is released either way.
    std::free(pcm);
    return clip;
}

// Loudest sample in decibels relative to full scale: 1.0 is 0 dB and 0.5 is about -6 dB. The floor
// turns a silent or empty clip into -180 dB instead of the logarithm of zero.
double peak_db(const Clip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
    return 20.0 * std::log10(std::max(peak, 1e-9f));
}

// Average level of a stretch, in the same scale as peak_db; the factor is 10 because the mean is
// of squares. The caller must keep from + count within the samples and count above zero. Silence
// bottoms out at -120 dB.
double rms_db(const std::vector<float>& samples, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return 10.0 * std::log10(std::max(sum / static_cast<double>(count), 1e-12));
}

// Median fundamental over the voiced 40 ms frames, by normalised autocorrelation between 60 and
// 400 Hz on the clip at half rate (plenty for a voice's fundamental, and four times cheaper). The
// shortest lag that scores close to the best avoids locking onto half the pitch.
double median_pitch(const Clip& clip) {
    std::vector<float> s;
    // Averaging each pair halves the rate and softens the highest frequencies that the lower rate
    // could not carry; an odd last sample is dropped.
    for (size_t i = 0; i + 1 < clip.samples.size(); i += 2) s.push_back(0.5f * (clip.samples[i] + clip.samples[i + 1]));
    // For a 22050 Hz clip this is 11025, which makes the window 441 samples and the lags run from
    // 27 to 183.
    const int rate = clip.rate / 2;
    const size_t window = static_cast<size_t>(rate / 25);
    const size_t min_lag = static_cast<size_t>(rate / 400);
    const size_t max_lag = static_cast<size_t>(rate / 60);
    std::vector<double> pitches;
    std::vector<double> score(max_lag + 1, 0.0);
    // The furthest sample read is start + window - 1 + max_lag, so this bound keeps every lag
    // inside the clip. A clip shorter than one window plus the longest lag yields no frames at
    // all.
    for (size_t start = 0; start + window + max_lag < s.size(); start += window) {
        // Pauses and faint tails carry no dependable pitch, so frames quieter than -30 dB are left
        // out.
        if (rms_db(s, start, window) < -30.0) continue;
        double best = 0.0;
        for (size_t lag = min_lag; lag <= max_lag; ++lag) {
            double num = 0.0;
            double e1 = 0.0;
            double e2 = 0.0;
            for (size_t i = 0; i < window; ++i) {
                const double a = s[start + i];
                const double b = s[start + i + lag];
                num += a * b;
                e1 += a * a;
                e2 += b * b;
            }
            // Dividing by the energy of both stretches makes the score independent of loudness,
            // with 1 for a perfect repeat. The small constant keeps two silent stretches from
            // dividing by zero.
            score[lag] = num / std::sqrt(e1 * e2 + 1e-12);
            best = std::max(best, score[lag]);
        }
        // Noise-like sounds such as an "s" repeat poorly at every lag; without this they would add
        // random pitches to the median.
        if (best < 0.6) continue;
        // A repeating wave matches itself at multiples of its period too: 200 Hz at 11025 samples
        // a second scores well near lags 55, 110 and 165. Going upwards and stopping at the first
        // within a tenth of the best picks 55, which gives about 200 Hz.
        for (size_t lag = min_lag; lag <= max_lag; ++lag) {
            if (score[lag] >= 0.9 * best) {
                pitches.push_back(static_cast<double>(rate) / static_cast<double>(lag));
                break;
            }
        }
    }
    // Zero means that no frame counted as voiced.
    if (pitches.empty()) return 0.0;
    std::sort(pitches.begin(), pitches.end());
    // With an even number of frames this is the upper of the two middle values: four pitches give
    // index 2.
    return pitches[pitches.size() / 2];
}

// The duration stays text because files that are not audio have "-" there instead of a number.
struct Manifest_Entry {
    std::string kind;
    std::string seconds;
};

// Each row holds file, kind and seconds separated by tabs, and further columns are ignored. A
// repeated file name replaces the earlier row, and a missing manifest gives an empty map, which
// the tests assert against before looping over it.
std::map<std::string, Manifest_Entry> read_manifest() {
    std::map<std::string, Manifest_Entry> entries;
    std::ifstream in(kAssets / "manifest.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file;
        Manifest_Entry entry;
        std::getline(fields, file, '\t');
        std::getline(fields, entry.kind, '\t');
        std::getline(fields, entry.seconds, '\t');
        entries[file] = entry;
    }
    return entries;
}

// Each call has the time before the announcer's next call to finish in: the fixed waits of the
// sequences, or for a call that ends a sequence, the soonest another can start (the game's own
// waits, from assets/data/announcer_waits.tsv).
struct Call {
    const char* file;
    const char* words;
    // In seconds, and inclusive: a clip exactly this long still passes.
    double wait;
};
namespace waits = deuce::announcer_waits;
// File numbers follow the row order. The limits are taken from the waits namespace and not written
// out here, so a changed wait changes the test with it.
const Call kFixedCallWaits[kFixedCalls] = {
    {"others_00.ogg", "fifteen", waits::fifteen},
    {"others_01.ogg", "thirty", waits::thirty},
    {"others_02.ogg", "forty", waits::forty},
    {"others_03.ogg", "advantage", waits::advantage},
    {"others_04.ogg", "deuce", waits::deuce},
    {"others_05.ogg", "out", waits::out},
    {"others_06.ogg", "fault", waits::fault},
    {"others_07.ogg", "double fault", waits::double_fault},
    {"others_08.ogg", "welcome to the match", waits::welcome_match},
    {"others_09.ogg", "welcome to the tournament", waits::welcome_tournament},
    {"others_10.ogg", "congratulations", waits::congratulations},
    {"others_11.ogg", "versus", waits::versus},
    {"others_12.ogg", "won the match", waits::won_the_match},
    {"others_13.ogg", "game", waits::game},
    {"others_14.ogg", "to serve", waits::to_serve},
};
// One limit serves all the country clips, so the longest country name decides whether it is
// enough.
constexpr double kCountryWait = waits::country;
// These double as the folder names under voices/.
const char* const kVoices[] = {"male", "female"};

// Durations are in seconds with both ends allowed; the name leaves out the folder and the
// extension.
struct Sound_Limit {
    const char* name;
    double shortest;
    double longest;
};
const Sound_Limit
    kSounds[] =
        {
            {"racket_hit", 0.03, 0.3},  // strikes can follow each other closely
            {"ball_bounce", 0.03, 0.3},  {"ui_tap", 0.005, 0.15},
            {"firecracker_0", 0.1, 1.1},  // the sound object is destroyed 1.1 s after it starts
            {"firecracker_1", 0.1, 1.1}, {"firecracker_2", 0.1, 1.1},
            {"crowd_loop", 6.0, 8.0},    {"applause", 1.0, 5.0},
};

// The full list, against which the manifest's size is compared, so a new asset has to be added
// here as well. It comes to 103: 20 flags, 3 icons, 35 clips for each of 2 voices, 8 sounds and 2
// fonts.
std::vector<std::string> expected_files() {
    std::vector<std::string> files;
    for (int code = 0; code < kCountries; ++code) files.push_back("flags/flag_" + two_digits(code) + ".png");
    files.push_back("icon.png");
    files.push_back("web/icon_192.png");
    files.push_back("web/icon_512.png");
    for (const char* voice : kVoices) {
        for (const Call& call : kFixedCallWaits) files.push_back(std::string("voices/") + voice + "/" + call.file);
        for (int code = 0; code < kCountries; ++code) {
            files.push_back(std::string("voices/") + voice + "/country_" + two_digits(code) + ".ogg");
        }
    }
    for (const Sound_Limit& sound : kSounds) files.push_back(std::string("sounds/") + sound.name + ".ogg");
    files.push_back("fonts/DejaVuSans.ttf");
    files.push_back("fonts/DejaVuSans-Bold.ttf");
    return files;
}

// Compares in both directions: from the expected list to the disk and the manifest, then from the
// manifest back to the disk.
TEST(Generated_Assets, EveryExpectedFileExistsAndIsInTheManifest) {
    const std::map<std::string, Manifest_Entry> manifest = read_manifest();
    ASSERT_FALSE(manifest.empty()) << "no manifest at " << (kAssets / "manifest.tsv");
    const std::vector<std::string> files = expected_files();
    for (const std::string& file : files) {
        EXPECT_TRUE(fs::is_regular_file(kAssets / file)) << file;
        // This form of file_size throws for a missing file, so the existence test comes first and
        // turns that case into an ordinary failure with size 0.
        EXPECT_GT(fs::exists(kAssets / file) ? fs::file_size(kAssets / file) : 0u, 0u) << file;
        EXPECT_EQ(manifest.count(file), 1u) << file << " missing from the manifest";
    }
    for (const std::pair<const std::string, Manifest_Entry>& entry : manifest) {
        EXPECT_TRUE(fs::is_regular_file(kAssets / entry.first)) << "manifest names a missing " << entry.first;
    }
    // Since each expected file was looked up above, a larger manifest means it lists something
    // that nobody expects.
    EXPECT_EQ(manifest.size(), files.size());
}

TEST(Generated_Assets, ManifestKindsAndDurationsMatchTheFiles) {
    const std::map<std::string, Manifest_Entry> manifest = read_manifest();
    ASSERT_FALSE(manifest.empty());
    for (const std::pair<const std::string, Manifest_Entry>& entry : manifest) {
        const std::string& file = entry.first;
        // For "icon.png" there is no slash, so find gives npos and the whole name is kept; that
        // and "web" both fall through to the "icon" kind.
        const std::string folder = file.substr(0, file.find('/'));
        const std::string expected_kind = folder == "flags"    ? "flag"
                                          : folder == "voices" ? "voice"
                                          : folder == "sounds" ? "sound"
                                          : folder == "fonts"  ? "font"
                                                               : "icon";
        EXPECT_EQ(entry.second.kind, expected_kind) << file;
        // The length test comes first because size() - 4 is unsigned and would wrap round for a
        // shorter name.
        if (file.size() > 4 && file.substr(file.size() - 4) == ".ogg") {
            const Clip clip = load_clip(kAssets / file);
            ASSERT_TRUE(clip.ok) << file << ": " << clip.error;
            // Text that is not a number reads as 0, which the 2 ms tolerance rejects for any clip
            // of real length.
            EXPECT_NEAR(std::atof(entry.second.seconds.c_str()), clip.seconds(), 0.002) << file;
        } else {
            EXPECT_EQ(entry.second.seconds, "-") << file;
        }
    }
}

// Every clip the announcer can play fits the gap before its next call, and is real speech at a
// sensible level rather than an empty or silent file.
TEST(Generated_Assets, VoiceClipsDecodeAndFitTheAnnouncerTimeline) {
    for (const char* voice : kVoices) {
        // Pairs each file with its own limit, so that fixed calls and countries, 35 clips per
        // voice, go through the same checks.
        std::vector<std::pair<std::string, double>> clips;
        for (const Call& call : kFixedCallWaits) clips.emplace_back(call.file, call.wait);
        for (int code = 0; code < kCountries; ++code)
            clips.emplace_back("country_" + two_digits(code) + ".ogg", kCountryWait);
        for (const std::pair<std::string, double>& item : clips) {
            const fs::path path = kAssets / "voices" / voice / item.first;
            SCOPED_TRACE(path.string());
            const Clip clip = load_clip(path);
            // Stops the test here, since the measurements below mean nothing for a clip without
            // samples.
            ASSERT_TRUE(clip.ok) << clip.error;
            EXPECT_EQ(clip.rate, 22050);
            EXPECT_GT(clip.seconds(), 0.15);
            EXPECT_LE(clip.seconds(), item.second);
            // The loudest sample must exceed about 0.71 of full scale.
            EXPECT_GT(peak_db(clip), -3.0);
        }
    }
}

// The game plays clips through SDL2_mixer; it must agree with the strict reading above.
TEST(Generated_Assets, TheMixerDecodesEveryClip) {
    const std::map<std::string, Manifest_Entry> manifest = read_manifest();
    ASSERT_FALSE(manifest.empty());
    // Lets the test run on a machine without a sound device. It must be set before the audio
    // subsystem starts, which is when SDL chooses its driver.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The clips' own rate and one channel, so the mixer's chunk is their samples unconverted.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    for (const std::pair<const std::string, Manifest_Entry>& entry : manifest) {
        if (entry.second.kind != "voice" && entry.second.kind != "sound") continue;
        const std::string path = (kAssets / entry.first).string();
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        // alen counts bytes, and a mono 16-bit sample takes two: 44100 bytes are one second. This
        // holds only for the format opened above.
        const double seconds = static_cast<double>(chunk->alen) / 2.0 / 22050.0;
        EXPECT_NEAR(seconds, load_clip(kAssets / entry.first).seconds(), 0.001) << path;
        Mix_FreeChunk(chunk);
    }
    // The chunks are already freed by now, and the mixer closes before the audio subsystem it runs
    // on.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Tests the pitch twice: clip by clip with a looser ratio, then over the medians of all clips with
// a stricter one.
TEST(Generated_Assets, MaleAndFemaleVoicesAreClearlyDifferent) {
    std::vector<double> male;
    std::vector<double> female;
    std::vector<std::string> files;
    for (const Call& call : kFixedCallWaits) files.push_back(call.file);
    for (int code = 0; code < kCountries; ++code) files.push_back("country_" + two_digits(code) + ".ogg");
    for (const std::string& file : files) {
        const Clip m = load_clip(kAssets / "voices/male" / file);
        const Clip f = load_clip(kAssets / "voices/female" / file);
        ASSERT_TRUE(m.ok && f.ok) << file;
        EXPECT_NE(read_bytes(kAssets / "voices/male" / file), read_bytes(kAssets / "voices/female" / file)) << file;
        const double pm = median_pitch(m);
        const double pf = median_pitch(f);
        // If the male clip measures 100 Hz, the female one must be above 140 Hz.
        EXPECT_GT(pf, pm * 1.4) << file << ": male " << pm << " Hz, female " << pf << " Hz";
        male.push_back(pm);
        female.push_back(pf);
    }
    std::sort(male.begin(), male.end());
    std::sort(female.begin(), female.end());
    const double male_median = male[male.size() / 2];
    const double female_median = female[female.size() / 2];
    // The lowest pitch median_pitch can report for a 22050 Hz clip is 11025 / 183, about 60.2 Hz,
    // so this fails when the middle clip had no voiced frame and came back as 0.
    EXPECT_GT(male_median, 60.0);
    EXPECT_GT(female_median, male_median * 1.5) << "male " << male_median << " Hz, female " << female_median << " Hz";
}

// The same country must not be spoken by two calls: a shifted or repeated row would make the
// announcer name the wrong country.
TEST(Generated_Assets, CountryCallsAreAllDifferent) {
    for (const char* voice : kVoices) {
        // Starts afresh for each voice, so a clip is compared only with the earlier countries in
        // the same voice: 190 pairs for 20 countries.
        std::vector<std::vector<unsigned char>> seen;
        for (int code = 0; code < kCountries; ++code) {
            std::vector<unsigned char> bytes =
                read_bytes(kAssets / "voices" / voice / ("country_" + two_digits(code) + ".ogg"));
            for (size_t i = 0; i < seen.size(); ++i) {
                EXPECT_NE(bytes, seen[i]) << voice << " country " << code << " sounds like country " << i;
            }
            seen.push_back(std::move(bytes));
        }
    }
}

// The sizes stay zero and ok stays false unless the start of the file was recognised.
struct Png_Header {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
};

Png_Header read_png_header(const std::vector<unsigned char>& bytes) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Png_Header header;
    // 33 bytes are the signature (8) and the whole IHDR chunk: length (4), type (4), data (13) and
    // checksum (4). Testing the size first keeps the reads that follow within the vector. The
    // checksum and the pixel data are not examined.
    if (bytes.size() < 33 || !std::equal(signature, signature + 8, bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
        return header;
    }
    // The chunk's data begins at byte 16, after the signature, length and type: width, then
    // height, then one byte each for depth and colour type.
    header.width = be32(&bytes[16]);
    header.height = be32(&bytes[20]);
    header.bit_depth = bytes[24];
    header.colour_type = bytes[25];
    header.ok = true;
    return header;
}

TEST(Generated_Assets, FlagsAreDistinctRgbaPicturesOfScoreboardSize) {
    std::vector<std::vector<unsigned char>> flags;
    for (int code = 0; code < kCountries; ++code) {
        const fs::path path = kAssets / "flags" / ("flag_" + two_digits(code) + ".png");
        std::vector<unsigned char> bytes = read_bytes(path);
        const Png_Header header = read_png_header(bytes);
        ASSERT_TRUE(header.ok) << path;
        EXPECT_EQ(header.width, 96u) << path;
        EXPECT_EQ(header.height, 64u) << path;
        EXPECT_EQ(header.bit_depth, 8) << path;
        // In PNG, colour type 6 is true colour with an alpha channel.
        EXPECT_EQ(header.colour_type, 6) << path << " is not RGBA";
        // Compares whole files, so a flag generated twice under different codes is caught, with
        // both codes in the message.
        for (size_t i = 0; i < flags.size(); ++i)
            EXPECT_NE(bytes, flags[i]) << "flag " << code << " repeats flag " << i;
        flags.push_back(std::move(bytes));
    }
}

TEST(Generated_Assets, IconIsASquareRgbaPicture) {
    // A missing icon reads as empty bytes, which the header check refuses, so the test stops at
    // the assertion below.
    const Png_Header header = read_png_header(read_bytes(kAssets / "icon.png"));
    ASSERT_TRUE(header.ok);
    EXPECT_EQ(header.width, 256u);
    EXPECT_EQ(header.height, 256u);
    EXPECT_EQ(header.colour_type, 6);
}

TEST(Generated_Assets, SoundEffectsHaveUsableLengthsAndLevels) {
    for (const Sound_Limit& sound : kSounds) {
        const fs::path path = kAssets / "sounds" / (std::string(sound.name) + ".ogg");
        SCOPED_TRACE(path.string());
        const Clip clip = load_clip(path);
        ASSERT_TRUE(clip.ok) << clip.error;
        EXPECT_GE(clip.seconds(), sound.shortest);
        EXPECT_LE(clip.seconds(), sound.longest);
        // Asks for a peak above roughly a quarter of full scale, less than the voices must reach.
        EXPECT_GT(peak_db(clip), -12.0);
    }
    // The three variants must differ from one another; three pairs cover every combination.
    const std::vector<unsigned char> f0 = read_bytes(kAssets / "sounds/firecracker_0.ogg");
    const std::vector<unsigned char> f1 = read_bytes(kAssets / "sounds/firecracker_1.ogg");
    const std::vector<unsigned char> f2 = read_bytes(kAssets / "sounds/firecracker_2.ogg");
    EXPECT_NE(f0, f1);
    EXPECT_NE(f1, f2);
    EXPECT_NE(f0, f2);
}

// Played on repeat, the murmur must not dip or jump where the end meets the start.
TEST(Generated_Assets, CrowdLoopHasNoAudibleSeam) {
    const Clip clip = load_clip(kAssets / "sounds/crowd_loop.ogg");
    ASSERT_TRUE(clip.ok) << clip.error;
    // A quarter of a second: 5512 samples at 22050 Hz.
    const size_t quarter = static_cast<size_t>(clip.rate / 4);
    // Demands more than about two seconds, so the head and tail stretches cannot overlap or make
    // up most of the whole.
    ASSERT_GT(clip.samples.size(), quarter * 8);
    const double whole = rms_db(clip.samples, 0, clip.samples.size());
    const double head = rms_db(clip.samples, 0, quarter);
    const double tail = rms_db(clip.samples, clip.samples.size() - quarter, quarter);
    // The three comparisons are all needed: a head 2 dB above the whole and a tail 2 dB below it
    // would each pass alone, yet they are 4 dB apart at the join.
    EXPECT_NEAR(head, whole, 3.0);
    EXPECT_NEAR(tail, whole, 3.0);
    EXPECT_NEAR(head, tail, 3.0);
    // The step from the last sample to the first is no bigger than steps inside the loop.
    std::vector<float> steps;
    for (size_t i = 1; i < clip.samples.size(); ++i) steps.push_back(std::fabs(clip.samples[i] - clip.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const float seam = std::fabs(clip.samples.front() - clip.samples.back());
    // The limit is the 99.9th percentile of the steps, not the largest, so a few rare clicks
    // cannot excuse a bad join. A 6 s clip at 22050 Hz has 132299 steps and uses index 132166.
    EXPECT_LE(seam, steps[steps.size() * 999 / 1000]);
}

// The generator refuses a call that cannot fit its wait instead of shipping one that overlaps.
TEST(Voice_Generator, FailsTheBuildOnAClipTooLongForItsWait) {
    const fs::path script = fs::path(DEUCE_SOURCE_ASSETS).parent_path() / "tools" / "make_voice.sh";
    ASSERT_TRUE(fs::exists(script)) << script;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path work = fs::temp_directory_path() / ("deuce_voice_test_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since old files would upset
    // the existence checks below.
    fs::remove_all(work);
    fs::create_directories(work);
    {
        // The inner block closes the stream, which writes the rows to disk before the script reads
        // them.
        std::ofstream countries(work / "countries.tsv");
        countries << "# code\tname\tspoken\tflag\n"
                  << "0\tLONGLAND\tThe United Federation of Extremely Long Country Names\tfill #FFFFFF\n";
    }
    // The real waits are used, so the clip is refused by the game's own limit.
    const fs::path waits_file = fs::path(DEUCE_SOURCE_ASSETS) / "data" / "announcer_waits.tsv";
    // The quotes keep paths with spaces whole, and the script's error output goes to a file so
    // that its wording can be checked.
    const std::string command = "bash '" + script.string() + "' male en-us+m3 40 165 '" +
                                (work / "countries.tsv").string() + "' '" + waits_file.string() + "' '" +
                                work.string() + "' '" + (work / "part.tsv").string() + "' 2>'" +
                                (work / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream err_file(work / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(err_file)), std::istreambuf_iterator<char>());
    // A script that broke for another reason would also return non-zero, so the next two checks
    // require the message to name the clip and its length.
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("country_00.ogg"), std::string::npos) << err;
    EXPECT_NE(err.find("longer than"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(work / "voices/male/country_00.ogg")) << "the overlong clip was left behind";
    EXPECT_FALSE(fs::exists(work / "part.tsv")) << "a failed run must not leave a manifest part";
    EXPECT_TRUE(fs::exists(work / "voices/male/others_14.ogg")) << "the fixed calls should have been made first";
    // The checks after the run are all non-fatal, so this clean-up happens even when some of them
    // fail.
    fs::remove_all(work);
}

}  // namespace
