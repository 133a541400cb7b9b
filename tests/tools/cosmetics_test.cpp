// The pictures drawn at build time for the store's items and the interface: every file is there in
// the size the scenes expect, the courts carry their lines where a court has them, the weathers run
// from bright noon to night, and a bad catalogue stops the generator with a message naming its line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

const fs::path assets = DEUCE_BUILD_ASSETS;

std::string two_digits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

Image load(const std::string& relative) {
    Image image;
    std::string error;
    EXPECT_TRUE(load_image(assets / relative, image, error)) << error;
    return image;
}

float brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

struct Texture_Set {
    const char* prefix;
    int count;
    int width;
    int height;
};

TEST(Cosmetic_Textures, EveryItemHasItsTextureInTheExpectedSize) {
    const Texture_Set sets[] = {
        {"textures/sky_", 10, 768, 384},  {"textures/court_", 4, 320, 640}, {"textures/stands_", 4, 512, 256},
        {"textures/racket_", 4, 256, 64}, {"textures/ball_", 5, 256, 128},
    };
    for (const Texture_Set& s : sets) {
        for (int i = 0; i < s.count; ++i) {
            const std::string file = s.prefix + two_digits(i) + ".jpg";
            SCOPED_TRACE(file);
            const Image image = load(file);
            EXPECT_EQ(image.width, s.width);
            EXPECT_EQ(image.height, s.height);
            EXPECT_FLOAT_EQ(image.pixel(image.width / 2, image.height / 2).a, 1.0f);
        }
        EXPECT_FALSE(fs::exists(assets / (s.prefix + two_digits(s.count) + ".jpg"))) << s.prefix;
    }
}

// The court texture's pixel under a point of the court (metres from the net's centre): 16 pixels a
// metre over a 20 m x 40 m plane.
Color court_pixel(const Image& court, float x, float z) {
    const float per_metre = 16.0f;
    return court.pixel(static_cast<int>((x + 10.0f) * per_metre), static_cast<int>((z + 20.0f) * per_metre));
}

TEST(Cosmetic_Textures, CourtsHaveTheirLinesAtTheRealPlaces) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Image court = load("textures/court_" + two_digits(i) + ".jpg");
        // On the lines: the baselines, a singles sideline, a service line, the centre service line.
        const float on[][2] = {{0.0f, 11.84f},   {2.0f, -11.84f}, {4.115f, 3.0f},
                               {-4.115f, -9.0f}, {2.0f, 6.4f},    {0.0f, -3.0f}};
        // Off them: inside the service boxes, the back court, the run-off.
        const float off[][2] = {{2.0f, 3.0f}, {-2.0f, -9.0f}, {8.0f, 0.0f}, {0.0f, 16.0f}};
        for (const float* p : on) EXPECT_GT(brightness(court_pixel(court, p[0], p[1])), 0.7f) << p[0] << ", " << p[1];
        for (const float* p : off) EXPECT_LT(brightness(court_pixel(court, p[0], p[1])), 0.6f) << p[0] << ", " << p[1];
    }
}

TEST(Cosmetic_Textures, WeathersRunFromBrightNoonToNight) {
    std::vector<float> sky;
    for (int i = 0; i < 10; ++i) {
        const Image image = load("textures/sky_" + two_digits(i) + ".jpg");
        // The sky straight ahead, a little above the horizon.
        float sum = 0.0f;
        for (int x = 0; x < image.width; x += 8) sum += brightness(image.pixel(x, image.height * 2 / 5));
        sky.push_back(sum / static_cast<float>(image.width / 8));
    }
    EXPECT_GT(sky[0], 0.5f);
    EXPECT_LT(sky[8], 0.25f);
    EXPECT_LT(sky[9], 0.25f);
    for (int i = 0; i < 5; ++i) EXPECT_GT(sky[i], sky[8] + 0.2f) << "daytime weather " << i;
}

TEST(Cosmetic_Textures, InterfacePicturesAreSquareAndSeeThroughRoundTheirGlyph) {
    const char* names[] = {"lock",       "sound_on",    "sound_off", "voice_male", "voice_female",
                           "arrow_left", "arrow_right", "pause",     "play",       "home",
                           "restart",    "cart",        "coin",      "trophy",     "round"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Image image = load(std::string("ui/") + name + ".png");
        EXPECT_EQ(image.width, image.height);
        EXPECT_GT(image.width, 63);
        EXPECT_LT(image.pixel(0, 0).a, 0.05f) << "corner";
    }
    // The two states of the sound switch must be told apart.
    const Image on = load("ui/sound_on.png");
    const Image off = load("ui/sound_off.png");
    EXPECT_NE(on.rgba, off.rgba);
}

#ifdef DEUCE_COSMETICGEN
// Runs the generator on a catalogue folder; the exit status and what it printed.
int run_generator(const fs::path& data, const fs::path& out, std::string& printed) {
    const std::string command =
        std::string(DEUCE_COSMETICGEN) + " '" + data.string() + "' '" + out.string() + "' 20 40 88 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) printed += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Cosmetic_Generator, ABadCatalogueRowStopsItWithTheFileAndLine) {
    Temp_Dir dir;
    for (const char* name : {"weathers", "stadiums", "rackets", "balls"})
        fs::copy_file(fs::path(DEUCE_SOURCE_ASSETS) / "data" / (std::string(name) + ".tsv"),
                      dir.path() / (std::string(name) + ".tsv"));
    {
        std::ofstream balls(dir.path() / "balls.tsv", std::ios::app);
        balls << "5\tBroken\t#12345\t#FFFFFF\t0.5\n";
    }
    std::string printed;
    EXPECT_EQ(run_generator(dir.path(), dir.path() / "out", printed), 1);
    EXPECT_NE(printed.find("balls.tsv:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("#12345"), std::string::npos) << printed;
}
#endif

}  // namespace
}  // namespace deuce
