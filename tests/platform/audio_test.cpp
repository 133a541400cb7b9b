/*
 * Builds small WAV and Ogg files byte by byte and checks the lengths read from them, how long
 * sources play in game time, and what the limiter and mixer put out. The byte helpers fill a
 * buffer, the format builders wrap it in headers, and write() puts it in a temporary folder that
 * serves as an asset root. Timing tests step a headless engine, while mixer tests run one that
 * would sound. For those, the SDL driver has to be chosen before the first play(), because that is
 * when the device opens.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/mix_limiter.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

using Bytes = std::vector<unsigned char>;

// Lowest byte first, as both WAV and Ogg store their numbers: 16 becomes 16, 0, 0, 0.
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
// The closing zero is left out, since the tags in these formats have a fixed width and no
// terminator.
void put_text(Bytes& b, const char* text) {
    for (const char* c = text; *c; ++c) b.push_back(static_cast<unsigned char>(*c));
}

// 16-bit PCM of silence; a LIST chunk of odd size before the data tests chunk padding.
Bytes wav(float seconds, std::uint32_t rate, std::uint16_t channels, bool list_chunk = false) {
    // Half a second at 22050 Hz is 11025 frames. With one channel of two bytes each, that makes
    // 22050 bytes of data.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    const std::uint32_t data = frames * channels * 2u;
    Bytes b;
    put_text(b, "RIFF");
    put32(b, 0);  // never read
    put_text(b, "WAVE");
    put_text(b, "fmt ");
    // The size of the format fields that follow, up to and including the bits per sample: 2 + 2 +
    // 4 + 4 + 2 + 2 bytes.
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, rate);
    // Bytes per second, which ties the data size to the length: 22050 bytes of data at 44100 bytes
    // per second last 0.5 s.
    put32(b, rate * channels * 2u);
    put16(b, static_cast<std::uint16_t>(channels * 2u));
    put16(b, 16);
    if (list_chunk) {
        put_text(b, "LIST");
        // The size leaves out the pad byte, so the chunk says 5 but takes up 6. A reader that
        // skips only 5 bytes lands one short of the "data" tag.
        put32(b, 5);
        put_text(b, "abcde");
        b.push_back(0);  // pad byte
    }
    put_text(b, "data");
    put32(b, data);
    b.resize(b.size() + data, 0);
    return b;
}

// One Ogg page carrying one packet (no checksum: lengths never need it).
void ogg_page(Bytes& b, std::uint64_t granule, std::uint32_t sequence, const Bytes& packet) {
    put_text(b, "OggS");
    b.push_back(0);  // version
    // Flag 2 marks the first page of a stream.
    b.push_back(sequence == 0 ? 2 : 0);
    put32(b, static_cast<std::uint32_t>(granule));
    put32(b, static_cast<std::uint32_t>(granule >> 32));
    put32(b, 1234);  // serial
    put32(b, sequence);
    put32(b, 0);  // checksum
    // One segment, whose single length byte is the packet size. This holds only for packets under
    // 255 bytes, because 255 means the packet goes on in another segment. The packets built here
    // have at most 40.
    b.push_back(1);
    b.push_back(static_cast<unsigned char>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
}

// The length is the last page's granule, a count of samples, divided by the rate: 88200 / 44100 is
// 2 s. The middle page carries half the count, so a reader that stopped there would report 1 s.
// The packets after the header are filler, which makes the file good for measuring but not for
// decoding.
Bytes ogg_vorbis(std::uint32_t rate, std::uint64_t samples) {
    Bytes id;
    id.push_back(1);
    put_text(id, "vorbis");
    put32(id, 0);
    id.push_back(2);
    put32(id, rate);
    // 16 bytes are written so far. The zeros fill the identification header to its full 30, which
    // leaves the bitrates, block sizes and framing flag at zero.
    id.resize(30, 0);
    Bytes b;
    ogg_page(b, 0, 0, id);
    ogg_page(b, samples / 2, 1, Bytes(40, 0x55));
    ogg_page(b, samples, 2, Bytes(40, 0x55));
    return b;
}

// Opus granules count at 48 kHz whatever the input rate, and they include the pre-skip, which has
// to come off: (48312 - 312) / 48000 is 1 s.
Bytes ogg_opus(std::uint16_t pre_skip, std::uint64_t granule) {
    Bytes head;
    put_text(head, "OpusHead");
    head.push_back(1);
    head.push_back(1);
    put16(head, pre_skip);
    put32(head, 44100);  // the input rate, which Opus lengths never use
    // Fills the header from 16 bytes to its 19, with zero output gain and channel mapping family
    // 0.
    head.resize(19, 0);
    Bytes b;
    ogg_page(b, 0, 0, head);
    ogg_page(b, granule, 1, Bytes(20, 0x11));
    return b;
}

void write(const std::filesystem::path& file, const Bytes& bytes) {
    // The clips sit in subfolders such as "sounds", which a new temporary folder does not have
    // yet, and opening a stream does not create them.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts the captured entries that contain the name, whatever their level. Filtering by name lets
// several clips share one capture.
int warnings_naming(const Log_Capture& log, const std::string& name) {
    int n = 0;
    for (const Log_Entry& e : log.entries())
        if (e.text.find(name) != std::string::npos) ++n;
    return n;
}

struct Length_Case {
    const char* file;
    Bytes bytes;
    std::optional<float> seconds;  // none: unreadable
};

TEST(Audio_Clips, lengths_come_from_the_file_headers) {
    Bytes truncated = wav(0.5f, 22050, 1);
    // 30 bytes end inside the format fields, after the sample rate, so there is no data chunk to
    // measure.
    truncated.resize(30);
    const Length_Case cases[] = {
        {"mono.wav", wav(0.5f, 22050, 1), 0.5f},        {"stereo_with_list.wav", wav(1.25f, 44100, 2, true), 1.25f},
        {"vorbis.ogg", ogg_vorbis(44100, 88200), 2.0f}, {"opus.ogg", ogg_opus(312, 48000 + 312), 1.0f},
        {"truncated.wav", truncated, std::nullopt},     {"text.wav", Bytes{'h', 'e', 'l', 'l', 'o'}, std::nullopt},
    };
    Temp_Dir dir;
    Log_Capture log("audio");
    Audio audio(true);
    for (const Length_Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = dir.path() / c.file;
        write(file, c.bytes);
        const Clip* clip = audio.clip(file.string());
        if (c.seconds) {
            ASSERT_NE(clip, nullptr);
            EXPECT_NEAR(Audio::clip_length(clip), *c.seconds, 1e-4f);
            EXPECT_EQ(warnings_naming(log, c.file), 0);
        } else {
            EXPECT_EQ(clip, nullptr);
            // A null clip is a valid argument and has length 0, so callers need not check first.
            EXPECT_EQ(Audio::clip_length(clip), 0.0f);
            // Asked again, it is not read or logged again.
            EXPECT_EQ(audio.clip(file.string()), nullptr);
            EXPECT_EQ(warnings_naming(log, c.file), 1);
        }
    }
}

// A headless engine with a folder of clips as an asset root.
class Audio_Test : public ::testing::Test {
protected:
    Audio_Test() {
        te_.engine().assets().add_root(dir_.path());
        write(dir_.path() / "sounds/half.wav", wav(0.5f, 22050, 1));
    }

    // The fields are set before finish_creation(), so play_on_awake is already in place when the
    // object comes to life. A source made with it is expected to be playing as soon as this
    // returns.
    Sound_Source& source(const std::string& clip, bool loop = false, bool play_on_awake = false) {
        Object* o = te_.scene().create_object("Speaker");
        Sound_Source* s = te_.scene().add_component<Sound_Source>(*o);
        s->clip_path = clip;
        s->loop = loop;
        s->play_on_awake = play_on_awake;
        te_.scene().finish_creation(*o);
        return *s;
    }

    // Declared before the engine, so it is destroyed after it and the folder outlives the engine
    // that has it as an asset root.
    Temp_Dir dir_;
    Test_Engine te_;
};

TEST_F(Audio_Test, a_silent_source_plays_for_its_clips_length_in_game_time) {
    Sound_Source& s = source("sounds/half.wav");
    EXPECT_FALSE(s.is_playing());
    EXPECT_NEAR(s.clip_length(), 0.5f, 1e-4f);
    s.play();
    te_.step(29);  // 0.483 s
    EXPECT_TRUE(s.is_playing());
    te_.step(2);
    EXPECT_FALSE(s.is_playing());

    // Paused, it does not run out.
    s.play();
    te_.clock().set_time_scale(0.0f);
    // 120 steps would be two seconds at normal speed, four times the clip. The 29 steps that
    // follow show that none of them counted.
    te_.step(120);
    EXPECT_TRUE(s.is_playing());
    te_.clock().set_time_scale(1.0f);
    te_.step(29);
    EXPECT_TRUE(s.is_playing());
    te_.step(2);
    EXPECT_FALSE(s.is_playing());

    // play() starts over; stop() ends it.
    s.play();
    // Twice 20 steps is 0.667 s, longer than the clip, so it still plays only if the second play()
    // began again from zero.
    te_.step(20);
    s.play();
    te_.step(20);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_FALSE(s.is_playing());
}

TEST_F(Audio_Test, a_looping_source_plays_until_stopped) {
    Sound_Source& s = source("sounds/half.wav", true);
    s.play();
    te_.step(150);  // five passes of the clip
    EXPECT_TRUE(s.is_playing());
    s.stop();
    te_.step(1);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(Audio_Test, a_source_plays_only_while_enabled_on_an_active_object) {
    Sound_Source& awake = source("sounds/half.wav", false, true);
    EXPECT_TRUE(awake.is_playing());
    Sound_Source& s = source("sounds/half.wav");
    // play() on a disabled source is dropped, not kept for later, and deactivating the object ends
    // a sound already under way.
    s.set_enabled(false);
    s.play();
    EXPECT_FALSE(s.is_playing());
    s.set_enabled(true);
    s.play();
    s.object().set_active(false);
    EXPECT_FALSE(s.is_playing());
}

// The failure is remembered by clip, not by source: two sources and three plays give one warning.
// It does not stick to the source either, which plays again once it has a good clip.
TEST_F(Audio_Test, a_missing_clip_is_logged_once_by_name_and_plays_nothing) {
    Log_Capture log("audio");
    Sound_Source& a = source("voices/nobody/none.wav");
    Sound_Source& b = source("voices/nobody/none.wav");
    a.play();
    b.play();
    a.play();
    te_.step(2);
    EXPECT_FALSE(a.is_playing());
    EXPECT_FALSE(b.is_playing());
    EXPECT_EQ(a.clip_length(), 0.0f);
    EXPECT_EQ(warnings_naming(log, "voices/nobody/none.wav"), 1);
    // A source switched to a good clip plays it.
    a.set_clip("sounds/half.wav");
    a.play();
    EXPECT_TRUE(a.is_playing());
}

TEST(Audio_Volume, master_volume_stays_within_zero_and_one) {
    Audio audio(true);
    audio.set_master_volume(1.5f);
    EXPECT_EQ(audio.master_volume(), 1.0f);
    audio.set_master_volume(-2.0f);
    EXPECT_EQ(audio.master_volume(), 0.0f);
    audio.set_master_volume(0.25f);
    EXPECT_EQ(audio.master_volume(), 0.25f);
}

// --- the mixer, on SDL's dummy device (or none) ---

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class Audio_Driver {
public:
    explicit Audio_Driver(const char* name) {
        // The old value is copied into a string before setenv(), which may invalidate the pointer
        // getenv() returned. An empty optional means the variable was not set, so the destructor
        // removes it instead of leaving it empty.
        const char* old = std::getenv("SDL_AUDIODRIVER");
        if (old) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~Audio_Driver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    // A copy would put the old value back a second time, possibly in the middle of another test.
    Audio_Driver(const Audio_Driver&) = delete;
    Audio_Driver& operator=(const Audio_Driver&) = delete;

private:
    std::optional<std::string> old_;
};

// An engine that would sound (as a windowed run does), with an empty scene.
class Mixed_Engine {
public:
    Mixed_Engine() : engine_(options()) {
        engine_.assets().add_root(dir_.path());
        write(dir_.path() / "sounds/half.wav", wav(0.5f, 22050, 1));
        std::string error;
        EXPECT_TRUE(engine_.load_scene_file_now(test_data("scenes/empty.xml"), 0, error)) << error;
    }
    Sound_Source& source() {
        Object* o = engine_.scene().create_object("Speaker");
        Sound_Source* s = engine_.scene().add_component<Sound_Source>(*o);
        s->clip_path = "sounds/half.wav";
        engine_.scene().finish_creation(*o);
        return *s;
    }
    Engine& engine() { return engine_; }

private:
    // Static because it runs while engine_ is still being constructed.
    static Engine_Options options() {
        Engine_Options o;
        o.headless = false;
        return o;
    }
    Temp_Dir dir_;
    Engine engine_;
};

TEST(Audio_Mixer, the_device_opens_on_the_first_play_and_takes_the_master_volume) {
    Audio_Driver driver("dummy");
    Mixed_Engine m;
    Sound_Source& s = m.source();
    EXPECT_FALSE(m.engine().audio().mixing());
    // Set while no device is open, so the value has to be kept and applied when play() opens one.
    m.engine().audio().set_master_volume(0.5f);
    s.play();
    ASSERT_TRUE(m.engine().audio().mixing());
    // An argument of -1 only asks: Mix_MasterVolume() returns the volume unchanged, and
    // Mix_Playing() counts the busy channels.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(Audio_Mixer, without_a_device_it_logs_once_and_keeps_the_timing) {
    // SDL has no driver of this name, so opening the device fails. The second play() must not log
    // that again, and the source still has to run out in game time.
    Audio_Driver driver("no_such_driver");
    Log_Capture log("audio");
    Mixed_Engine m;
    Sound_Source& s = m.source();
    s.play();
    s.play();
    EXPECT_FALSE(m.engine().audio().mixing());
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(warnings_naming(log, "no sound device"), 1);
    for (int i = 0; i < 31; ++i) m.engine().frame(test_frame_time);
    EXPECT_FALSE(s.is_playing());
}

// --- the end of the mix: the limiter, then the real clips through the mixer ---

struct Limiter_Case {
    const char* what;
    std::vector<float> levels;  // a frame's level over time (both channels alike), one entry per 10 ms
    bool limited;               // the gain must fall below 1 somewhere
};

TEST(Audio_Limiter, NoSamplePassesTheCeilingAndQuietSoundPassesUntouched) {
    const std::vector<Limiter_Case> cases = {
        {"half scale", {0.5f, 0.5f, 0.5f}, false},
        {"just under the ceiling", {0.96f, 0.96f}, false},
        {"two full-scale sounds together", {2.0f, 2.0f, 2.0f}, true},
        {"a short pile-up of five", {0.3f, 4.5f, 0.3f}, true},
    };
    constexpr int rate = 44100;
    for (const Limiter_Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio::Mix_Limiter limiter(rate, 0.97f, 0.12f);
        // A 441 Hz tone: 100 frames a period.
        std::vector<float> in;
        for (float level : c.levels)
            for (int k = 0; k < rate / 100; ++k) {
                // Frame 25 of a period is the sine's top, so the tone reaches its level in full
                // and 0.96 peaks just below the 0.97 ceiling. The right channel is the left one
                // negated, which lets the loop below check that both take the same gain.
                const float x = level * std::sin(6.2831853f * static_cast<float>(k) / 100.0f);
                in.push_back(x);
                in.push_back(-x);
            }
        std::vector<float> out = in;
        float lowest_gain = 1.0f;
        // Three levels make 2646 samples, a block of 2048 and one of 598, so the limiter has to
        // carry its gain from one call to the next. The gain is read only after each block. The
        // pile-up ends at sample 1764, 142 frames before the first block does, and the gain must
        // still be below 1 there.
        for (std::size_t at = 0; at < out.size(); at += 2048) {  // in the mixer's buffer sizes
            const std::size_t n = std::min<std::size_t>(2048, out.size() - at);
            limiter.process(out.data() + at, n, 2);
            lowest_gain = std::min(lowest_gain, limiter.gain());
        }
        float peak = 0.0f;
        for (std::size_t k = 0; k < out.size(); k += 2) {
            peak = std::max(peak, std::fabs(out[k]));
            EXPECT_FLOAT_EQ(out[k], -out[k + 1]) << "both channels take the same gain";
        }
        EXPECT_LE(peak, 0.97f + 1e-6f);
        EXPECT_EQ(lowest_gain < 1.0f, c.limited);
        // Compared exactly: below the ceiling the limiter may not alter a sample even by rounding.
        if (!c.limited) {
            EXPECT_EQ(out, in);
        }
    }
}

// A single frame at 3.0 must bring the gain to 0.97 / 3, about 0.323, at once, since a slower fall
// would let that frame through too loud. After a second of quiet it is back near 1, and the last
// sample is close to its original 0.1.
TEST(Audio_Limiter, TheGainComesBackAfterAPeak) {
    audio::Mix_Limiter limiter(44100, 0.97f, 0.12f);
    std::vector<float> frame = {3.0f, 3.0f};
    limiter.process(frame.data(), frame.size(), 2);
    EXPECT_NEAR(limiter.gain(), 0.97f / 3.0f, 1e-5f);
    std::vector<float> quiet(2 * 44100, 0.1f);  // a second of a quiet sound
    limiter.process(quiet.data(), quiet.size(), 2);
    EXPECT_GT(limiter.gain(), 0.999f);
    EXPECT_NEAR(quiet.back(), 0.1f, 1e-3f);
}

// The real clips summed by the mixer, as SDL's disk device hears them: a voice over the crowd at the
// match's level, with a racket hit and a bounce on top, never reaches full scale.
TEST(Audio_Mixer, AVoiceOverTheCrowdAndTheBallNeverReachesFullScale) {
    Temp_Dir dir;
    const std::filesystem::path heard = dir.path() / "mix.raw";
    Audio_Driver driver("disk");
    // Set before the engine plays anything, because SDL's disk driver takes its file name when the
    // device opens.
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
    {
        Mixed_Engine m;
        struct Sound {
            const char* clip;
            float volume;  // as the scenes author them
        };
        const Sound sounds[] = {{"sounds/crowd_loop.ogg", 0.3f},
                                {"voices/male/country_13.ogg", 1.0f},
                                {"voices/female/others_09.ogg", 1.0f},
                                {"sounds/racket_hit.ogg", 1.0f},
                                {"sounds/ball_bounce.ogg", 1.0f}};
        // Each sound gets a source of its own, so all five play together and are summed.
        for (const Sound& sound : sounds) {
            Sound_Source& s = m.source();
            s.clip_path = sound.clip;
            s.volume = sound.volume;
            s.play();
        }
        ASSERT_TRUE(m.engine().audio().mixing());
        // Half a second of the mix (the device writes at the pace of real time), within a generous wait.
        const std::uintmax_t wanted = 44100u / 2u * 2u * sizeof(float);
        // Waits up to 500 times 10 ms, about five seconds, for 176400 bytes: 22050 frames of two
        // 4-byte floats.
        for (int tries = 0; tries < 500; ++tries) {
            // With an error code, a file that does not exist yet counts as not ready instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::exists(heard, ec) && std::filesystem::file_size(heard, ec) >= wanted) break;
            SDL_Delay(10);
        }
    }
    // The engine is gone by now, and the variable must not reach later tests in the same process.
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(heard, std::ios::binary);
    std::vector<float> samples(44100u / 2u * 2u);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(samples.size() * sizeof(float))) << "too little was mixed";
    float peak = 0.0f;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    // The lower bound keeps silence from passing as a mix that never got too loud.
    EXPECT_GT(peak, 0.3f) << "the sounds were heard";
    EXPECT_LT(peak, 0.98f) << "the mix reached full scale";
}
}  // namespace
}  // namespace deuce
