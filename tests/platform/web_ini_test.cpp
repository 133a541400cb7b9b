// The page reads settings with its own INI reader (platform/web/ini.c, built here under another name);
// it must hand over the same pairs and report the same error line as Debian's libinih on the desktop.
#include <gtest/gtest.h>
#include <ini.h>

#include <string>
#include <string_view>

extern "C" int deuce_web_ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);

namespace deuce {
namespace {

struct Source {
    std::string_view text;
    std::size_t at = 0;
    std::string pairs;
};

// fgets over the text: a line at a time, cut at the reader's room as fgets would.
char* next_line(char* out, int room, void* user) {
    Source& s = *static_cast<Source*>(user);
    if (s.at >= s.text.size()) return nullptr;
    int n = 0;
    while (s.at < s.text.size() && n < room - 1) {
        out[n++] = s.text[s.at];
        if (s.text[s.at++] == '\n') break;
    }
    out[n] = '\0';
    return out;
}

int pair(void* user, const char* section, const char* name, const char* value) {
    Source& s = *static_cast<Source*>(user);
    s.pairs += "[" + std::string(section) + "] <" + name + "> = <" + value + ">\n";
    return std::string_view(name) != "refused";
}

std::string read_with(decltype(&ini_parse_stream) parse, std::string_view text) {
    Source s{text};
    const int result = parse(&next_line, &s, &pair, &s);
    return s.pairs + "result " + std::to_string(result);
}

TEST(Web_Ini, ReadsAsLibinihDoes) {
    const std::string long_line = "long = " + std::string(300, 'x') + "\nafter = 1\n";
    const char* const cases[] = {
        "a = 1\nb=2\nc : 3\n",
        "# hash\n; semi\n\nx = y ; inline\nz = y;not inline\n",
        "[promo]\nfeed_web = https://example.org/feed.xml\n[ spaced ]\nk = \" q \"\n[s2] trailing\nz=1",
        "\xEF\xBB\xBFkey = v\n",
        "first = 1\n  continued ; kept\n",
        "[unclosed\nno value here\n=empty name\nrefused = 1\nlast = 2\n",
        "x = 1\r\ny = 2\r\n[a]b]\nc=3\n",
        long_line.c_str(),
        "",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read_with(&deuce_web_ini_parse_stream, text), read_with(&ini_parse_stream, text));
    }
}

}  // namespace
}  // namespace deuce
