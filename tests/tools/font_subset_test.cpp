// The fonts ship cut down to the characters the game shows; every text it can show must still find
// its glyphs there: the scene files and templates, the catalogues, the settings and sample feeds,
// and the texts the game's code writes (banners, announcer lines, scores).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/font.h"

namespace {

namespace fs = std::filesystem;
using deuce::Font;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// UTF-8 to code points; a broken sequence counts as U+FFFD, as the text layout draws it.
void add_code_points(const std::string& s, const std::string& where, std::map<std::uint32_t, std::string>& seen) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t length = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 || (c & 0xF0) == 0xE0 || (c & 0xF8) == 0xF0) {
            length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
            cp = c & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const unsigned char cc = i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
                if ((cc & 0xC0) != 0x80) {
                    cp = 0xFFFD;
                    length = k;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        i += length;
        if (cp < 0x20) continue;  // tabs and line ends are laid out, not drawn
        seen.emplace(cp, where);
    }
}

// The string literals of a C++ source: the texts its code can put on screen.
std::string string_literals(const std::string& source) {
    std::string out;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i);
            if (i == std::string::npos) break;
            ++i;
        } else if (source[i] == '\'') {
            i = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2));
            if (i == std::string::npos) break;
        } else if (source[i] == '"') {
            for (++i; i < source.size() && source[i] != '"'; ++i) {
                if (source[i] == '\\') {
                    ++i;
                    continue;
                }
                out += source[i];
            }
            out += ' ';
        }
    }
    return out;
}

std::map<std::uint32_t, std::string> shown_characters() {
    const fs::path assets = DEUCE_SOURCE_ASSETS;
    const fs::path source = assets.parent_path();
    std::map<std::uint32_t, std::string> seen;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(assets)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".xml" || ext == ".tsv" || ext == ".ini" || ext == ".txt"))
            add_code_points(read_text(e.path()), e.path().string(), seen);
    }
    for (const char* folder : {"game", "match", "rally", "frontend", "announcer", "services", "effects", "app"}) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(source / folder)) {
            if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
                add_code_points(string_literals(read_text(e.path())), e.path().string(), seen);
        }
    }
    return seen;
}

TEST(Game_Fonts, EveryShownCharacterHasAGlyphInBothFonts) {
    const std::map<std::uint32_t, std::string> shown = shown_characters();
    ASSERT_GT(shown.size(), 60u) << "the scan found too few texts";
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const fs::path file = fs::path(DEUCE_BUILD_ASSETS) / "fonts" / name;
        Font font;
        std::string error;
        ASSERT_TRUE(font.load(file, 0, error)) << error;
        for (const auto& [cp, where] : shown)
            EXPECT_NE(font.glyph_index(cp), 0)
                << name << " has no glyph for U+" << std::hex << cp << " (in " << where << ")";
        // Bytes that are not UTF-8 draw as the replacement character.
        EXPECT_NE(font.glyph_index(0xFFFD), 0) << name;
    }
}

// The check above is only as good as its scan: a character outside the kept set is reported.
TEST(Game_Fonts, TheScanCatchesACharacterTheFontsDoNotKeep) {
    const fs::path file = fs::path(DEUCE_BUILD_ASSETS) / "fonts" / "DejaVuSans.ttf";
    Font font;
    std::string error;
    ASSERT_TRUE(font.load(file, 0, error)) << error;
    std::map<std::uint32_t, std::string> seen;
    add_code_points(string_literals("// \xce\xa9 in a comment\nconst char* t = \"ROUND \xe2\x86\x92 2\";"), "x", seen);
    EXPECT_EQ(seen.count(0x03A9), 0u) << "comments are not shown";
    ASSERT_EQ(seen.count(0x2192), 1u);
    EXPECT_EQ(font.glyph_index(0x2192), 0) << "the arrow is not in the kept set, so a text using it must fail";
    EXPECT_NE(font.glyph_index('R'), 0);
}

// Cut down, not copied: the whole fonts are ten times the download.
TEST(Game_Fonts, TheFontsAreCutDown) {
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        EXPECT_LT(fs::file_size(fs::path(DEUCE_BUILD_ASSETS) / "fonts" / name), 100u * 1024u) << name;
}

}  // namespace
