/*
 * Checks how settings are read from an authored file among the assets and then overridden, key by
 * key, by a file in the player's data directory. Each test writes one or both files, loads them
 * into a Settings, and compares the typed getters and the captured log with what the files
 * deserve. The getters are given defaults that differ from the file values, so a lost value shows
 * up as the default. The log capture has to exist before load, because the problems are reported
 * there.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/assets.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// Creates missing parent directories and replaces any earlier content. The stream is a temporary,
// so the file is flushed and closed before the function returns and can be loaded at once.
void write_file(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Counts log entries, not occurrences: an entry that contains the part twice still counts once.
int count_lines_with(const Log_Capture& log, const std::string& part) {
    int n = 0;
    for (const Log_Entry& e : log.entries())
        if (e.text.find(part) != std::string::npos) ++n;
    return n;
}

// An asset root and a data directory of their own.
class Settings_Files : public ::testing::Test {
protected:
    Settings_Files() {
        assets_.add_root(root_.path() / "assets");
        // The space in the name is there for the address test, which expects it to be escaped.
        write_file(root_.path() / "assets/promo/Feed Web.xml", "<games/>");
    }
    fs::path data() const { return root_.path() / "data"; }
    fs::path authored() const { return root_.path() / "assets/settings.ini"; }

    Temp_Dir root_;
    Assets assets_;
};

TEST_F(Settings_Files, DataDirectoryOverridesLineByLine) {
    write_file(authored(),
               "# authored\n"
               "download.timeout = 30\n"
               "download.max_text_bytes = 1000\n"
               "links.channel_page = https://video.example/channel/A\n");
    // Names one key, so the other two authored values must survive the second file.
    write_file(data() / "settings.ini", "download.timeout = 0.5\n");
    Log_Capture log("settings");
    Settings s;
    s.load(assets_, data());
    // The default 9 appears in neither file, so falling back to it cannot pass for a value that
    // was read.
    EXPECT_DOUBLE_EQ(s.real("download.timeout", 9), 0.5);
    EXPECT_EQ(s.integer("download.max_text_bytes", 9), 1000);
    EXPECT_EQ(s.text("links.channel_page"), "https://video.example/channel/A");
    // Never set: the getter's default.
    EXPECT_DOUBLE_EQ(s.real("video.failure_rate", 0.25), 0.25);
    EXPECT_FALSE(s.has("video.failure_rate"));
}

TEST_F(Settings_Files, BadLinesAreLoggedOnceWithFileAndLineAndKeepTheValueBefore) {
    write_file(authored(), "download.timeout = 30\nvideo.failure_rate = 0.1\n");
    // Five bad lines, numbered as the log should report them, followed by a good one that must
    // still be read.
    write_file(data() / "settings.ini",
               "download.timeout = soon\n"     // 1: not a number
               "no equals sign here\n"         // 2
               "promo.feed_mars = x.xml\n"     // 3: unknown key
               "video.failure_rate = 1.5\n"    // 4: out of range
               "promo.feed_web = ftp://x/f\n"  // 5: scheme not downloaded
               "download.max_text_bytes = 12\n");
    Log_Capture log("settings");
    Settings s;
    s.load(assets_, data());
    const std::string file = (data() / "settings.ini").string();
    for (int line = 1; line <= 5; ++line)
        EXPECT_EQ(count_lines_with(log, file + ":" + std::to_string(line) + ":"), 1) << "line " << line;
    EXPECT_EQ(count_lines_with(log, file + ":6:"), 0);
    // A rejected override leaves the authored 30, not the default 9.
    EXPECT_DOUBLE_EQ(s.real("download.timeout", 9), 30);
    EXPECT_DOUBLE_EQ(s.real("video.failure_rate", 9), 0.1);
    // No earlier line gave this key a value, so the rejected one leaves it empty.
    EXPECT_EQ(s.address("promo.feed_web"), "");
    EXPECT_EQ(s.integer("download.max_text_bytes", 9), 12);
}

TEST_F(Settings_Files, TheAnalyticsKeyIsNeverEchoed) {
    const std::string bad_key = "lowercase-secret-key";
    const std::string good_key = "ABCDEFGHIJ0123456789";
    write_file(authored(), "analytics.key = " + bad_key + "\n");
    // The good key comes first, so the bad line after it also shows that a rejected key does not
    // wipe out an accepted one.
    write_file(data() / "settings.ini", "analytics.key = " + good_key + "\nanalytics.key = " + bad_key + "\n");
    Log_Capture log;
    Settings s;
    s.load(assets_, data());
    EXPECT_EQ(s.text("analytics.key"), good_key);
    EXPECT_EQ(count_lines_with(log, "analytics.key"), 2);  // both bad lines, by name only
    EXPECT_EQ(count_lines_with(log, bad_key), 0);
    EXPECT_EQ(count_lines_with(log, good_key), 0);
}

TEST_F(Settings_Files, AddressesReadPlainPathsAsAssets) {
    write_file(authored(),
               "promo.feed_web = promo/Feed Web.xml\n"
               "promo.feed_ios = https://promo.example/CrossPromoiOS.xml\n"
               "promo.feed_android = promo/missing.xml\n"
               "analytics.endpoint =\n");
    Log_Capture log("settings");
    Settings s;
    // With an empty data directory path, the authored file is the sole source.
    s.load(assets_, {});
    // Absolute and with forward slashes, the form a file address takes.
    const std::string root = fs::absolute(root_.path()).generic_string();
    // A plain path is resolved through the asset roots and becomes a file address, with the space
    // written as %20; a value that already has a scheme passes through unchanged.
    EXPECT_EQ(s.address("promo.feed_web"), "file://" + root + "/assets/promo/Feed%20Web.xml");
    EXPECT_EQ(s.address("promo.feed_ios"), "https://promo.example/CrossPromoiOS.xml");
    // An asset that cannot be found gives an empty address and one log entry, not a broken
    // address.
    EXPECT_EQ(s.address("promo.feed_android"), "");
    EXPECT_EQ(count_lines_with(log, "promo/missing.xml"), 1);
    EXPECT_EQ(s.address("analytics.endpoint"), "");
}

// What the player's data directory may hold in place of a settings file. Each is refused or read
// in bounded time and memory, with a bounded log, and the authored value stays where it must.
struct Odd_File {
    const char* what;
    std::function<void(const fs::path& file)> make;
    double timeout;       // download.timeout afterwards (the authored 30 unless the file sets it)
    const char* log_has;  // a line of the log says this
    int most_lines;       // of the settings log, at most
};

TEST_F(Settings_Files, OddFilesInTheDataDirectoryNeitherHangNorFloodTheLog) {
    // The three bytes of the UTF-8 byte-order mark, which must not become part of the first key.
    const std::string bom = "\xEF\xBB\xBF";
    const Odd_File cases[] = {
        {"a FIFO nobody writes to", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, 30,
         "not a regular file", 2},
        {"a link to /dev/urandom", [](const fs::path& f) { fs::create_symlink("/dev/urandom", f); }, 30,
         "not a regular file", 2},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, 30, "not a regular file",
         2},
        {"a directory", [](const fs::path& f) { fs::create_directories(f); }, 30, "not a regular file", 2},
        {"a link that leads nowhere", [](const fs::path& f) { fs::create_symlink("/no/such/file", f); }, 30,
         "No such file", 2},
        {"one huge line", [](const fs::path& f) { write_file(f, "download.timeout = " + std::string(1 << 20, '5')); },
         30, "larger than 65536 bytes", 2},
        {"a byte-order mark before the first key",
         [bom](const fs::path& f) { write_file(f, bom + "download.timeout = 4\n"); }, 4, "read overrides", 1},
        {"a byte-order mark before a comment",
         [bom](const fs::path& f) { write_file(f, bom + "# mine\ndownload.timeout = 5\n"); }, 5, "read overrides", 1},
        {"a line too long for the reader",
         [](const fs::path& f) { write_file(f, "download.timeout = 7" + std::string(300, '0') + "\n"); }, 30,
         "longer than 198 characters", 2},
        {"an indented line after a value",
         [](const fs::path& f) { write_file(f, "links.channel_page = x\n   download.timeout = 6\n"); }, 6,
         "read overrides", 1},
        {"a section", [](const fs::path& f) { write_file(f, "[download]\ntimeout = 8\n"); }, 8, "read overrides", 1},
        {"thousands of bad lines",
         [](const fs::path& f) {
             // 5000 bad lines with 4980 summed up leaves 20 logged one by one. The limit of 22 has
             // room for those, the summary and one more line. The valid line at the end shows that
             // reading goes on after the reports stop.
             std::string text;
             for (int i = 0; i < 5000; ++i) text += "junk\n";
             write_file(f, text + "download.timeout = 9\n");
         },
         9, "4980 more problems like these; not shown", 22},
    };
    for (const Odd_File& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh directories for each case, since a FIFO, link or directory left at the same path
        // would get in the way of the next one.
        Temp_Dir root;
        Assets assets;
        assets.add_root(root.path() / "assets");
        write_file(root.path() / "assets/settings.ini", "download.timeout = 30\n");
        // Must come before make: mkfifo and create_symlink do not create parent directories.
        fs::create_directories(root.path() / "data");
        c.make(root.path() / "data/settings.ini");
        Log_Capture log("settings");
        Settings s;
        s.load(assets, root.path() / "data");
        // No case expects -1, so a lost authored value cannot pass unnoticed.
        EXPECT_DOUBLE_EQ(s.real("download.timeout", -1), c.timeout);
        EXPECT_EQ(count_lines_with(log, c.log_has), 1);
        EXPECT_LE(static_cast<int>(log.entries().size()), c.most_lines);
    }
}

TEST(Settings, TheShippedFileIsCleanAndPointsAtLocalFeeds) {
    Log_Capture log("settings");
    Settings s;
    const Assets assets = Assets::defaults({});
    s.load(assets, {});
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // log.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
    for (const char* key : {"promo.feed_android", "promo.feed_ios", "promo.feed_web"}) {
        const std::string address = s.address(key);
        // Two slashes end the scheme and the third begins an absolute path, so the feed was found
        // among the assets. An empty address would fail the comparison without throwing.
        EXPECT_EQ(address.substr(0, 8), "file:///") << key;
    }
    EXPECT_EQ(s.text("analytics.key"), "");
    // The default of 0 would fail, so the shipped file has to set a timeout itself.
    EXPECT_GT(s.real("download.timeout", 0), 0);
}

}  // namespace
}  // namespace deuce
