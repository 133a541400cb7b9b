// The install target: this build tree installed into a temporary prefix puts the game, every asset
// (authored and generated), the desktop entry and the icon where a Linux desktop looks for them,
// and the installed game runs from there on its own tree alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/child_process.h"
#include "support/png_size.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// Every regular file under root, as paths relative to it.
std::vector<fs::path> files_under(const fs::path& root) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root));
    return out;
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        const Child_Result r =
            run_child(DEUCE_CMAKE, {"--install", DEUCE_BUILD_DIR, "--prefix", prefix().string()}, scratch_.path());
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    fs::path prefix() const { return prefix_.path(); }
    fs::path assets() const { return prefix() / "share" / "deuce" / "assets"; }
    Child_Result run_game(const std::vector<std::string>& args) {
        return run_child(prefix() / "bin" / "deuce", args, scratch_.path());
    }

private:
    Temp_Dir prefix_;
    Temp_Dir scratch_;
};

TEST_F(Install, PutsTheGameItsAssetsTheDesktopEntryAndTheIconInTheUsualPlaces) {
    EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / "deuce"));
    for (const char* root : {DEUCE_SOURCE_ASSETS, DEUCE_BUILD_ASSETS}) {
        SCOPED_TRACE(root);
        const std::vector<fs::path> expected = files_under(root);
        EXPECT_FALSE(expected.empty());
        for (const fs::path& f : expected) EXPECT_TRUE(fs::is_regular_file(assets() / f)) << f;
    }
    const std::string entry = read_file(prefix() / "share" / "applications" / "deuce.desktop");
    for (const char* line : {"[Desktop Entry]\n", "Type=Application\n", "Name=Deuce\n", "Exec=deuce\n", "Icon=deuce\n",
                             "Categories=Game;SportsGame;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    const std::pair<int, int> icon =
        png_size(prefix() / "share" / "icons" / "hicolor" / "256x256" / "apps" / "deuce.png");
    EXPECT_EQ(icon.first, 256);
    EXPECT_EQ(icon.second, 256);
}

TEST_F(Install, TheInstalledGameRunsTheMenuFromItsOwnTree) {
    const fs::path data = prefix() / "data";
    const Child_Result ok = run_game({"--headless", "--scene", "1", "--frames", "30", "--data-dir", data.string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err.find("[ERROR]"), std::string::npos) << ok.err;
    const std::string log = read_file(data / "deuce.log");
    EXPECT_NE(log.find("main_menu.xml"), std::string::npos) << log;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;

    // With a scene taken out of the installed tree the game must fail: it reads no other tree.
    fs::remove(assets() / "scenes" / "main_menu.xml");
    const Child_Result missing =
        run_game({"--headless", "--scene", "1", "--frames", "30", "--data-dir", data.string()});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("scene 1"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace deuce
