// The include-direction check behind ./check: a folder includes only itself and the folders it builds
// on in tools/layers.txt, and only the engine includes the libraries it wraps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// The assets folder sits directly under the source root, so its parent is where tools/ is looked
// up.
const fs::path source_root = fs::path(DEUCE_SOURCE_ASSETS).parent_path();

// `passed` needs a normal exit with status 0, so a shell killed by a signal counts as failed;
// `printed` holds stdout and stderr together.
struct Check_Run {
    bool passed = false;
    std::string printed;
};

// Runs the source tree's own script with `root` as its argument, so a fixture needs no copy of the
// script. The output goes to a separate temporary folder, which keeps it out of the tree being
// checked. Both paths stand in single quotes, so spaces are fine but an apostrophe would end the
// quoting.
Check_Run check_layers(const fs::path& root) {
    Temp_Dir out_dir;
    const fs::path out = out_dir.path() / "out.txt";
    const std::string command = "bash '" + (source_root / "tools" / "check_layers.sh").string() + "' '" +
                                root.string() + "' >'" + out.string() + "' 2>&1";
    // std::system returns a wait status, not the exit code, hence the WIFEXITED and WEXITSTATUS
    // pair below.
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

// The folders of tools/layers.txt, as the check reads them: the first word of each row.
std::vector<std::string> table_folders() {
    std::ifstream in(source_root / "tools" / "layers.txt");
    std::vector<std::string> out;
    // Only rows with a lowercase letter in the first column count, so blank, indented and '#' rows
    // drop out. A row with no space or tab is taken whole, because find_first_of then gives npos.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') out.push_back(line.substr(0, line.find_first_of(" \t")));
    return out;
}

TEST(Layers, TheTreeFollowsItsOwnTable) {
    const Check_Run run = check_layers(source_root);
    EXPECT_TRUE(run.passed) << run.printed;
}

struct Include_Case {
    const char* file;  // under the fixture tree's root
    // Written as the fixture's second line, which is why an expected message can say
    // "match/judge.cpp:2:".
    const char* line;
    bool passes;
    const char* printed;  // part of what the check says
};

TEST(Layers, AnIncludeUpOrSidewaysOrIntoTheEnginesLibrariesFails) {
    const Include_Case cases[] = {
        {"rally/strike.cpp", "#include \"match/game_manager.h\"", true, "follow the layers"},
        {"frontend/menu.cpp", "#include \"game/keys.h\"", true, "follow the layers"},  // two folders down
        {"match/judge.cpp", "#include \"rally/input_script.h\"", false,
         "match/judge.cpp:2: match/ may not include rally/"},
        {"rally/racket.h", "#include \"frontend/ui_manager.h\"", false, "rally/ may not include frontend/"},
        {"announcer/voice.cpp", "#include \"services/video_ad_game.h\"", false, "announcer/ may not include services/"},
        {"game/values.cpp", "#include \"app/options.h\"", false, "game/ may not include app/"},
        {"effects/pulse.cpp", "  #  include \"match/game_manager.h\"", false, "effects/ may not include match/"},
        {"announcer/voice.cpp", "#include \"announcer/announcer_waits.h\"", true, "follow the layers"},  // generated
        {"match/judge.cpp", "#include <SDL.h>", false, "only platform/ may include <SDL.h>"},
        {"rally/ball.cpp", "#include <btBulletDynamicsCommon.h>", false, "only platform/ may include"},
        {"services/feed.cpp", "#include <pugixml.hpp>", true, "follow the layers"},
        {"platform/window.cpp", "#include <SDL.h>", true, "follow the layers"},
        // The person-like player sees only its sightings: no engine, physics, match or scene header.
        {"person/eye.cpp", "#include \"platform/physics.h\"", false, "person/ may not include platform/"},
        {"person/eye.h", "#include \"match/game_manager.h\"", false, "person/ may not include match/"},
        {"person/eye.cpp", "#include \"rally/input_script.h\"", false, "person/ may not include rally/"},
        {"person/eye.cpp", "#include <glm/vec2.hpp>", true, "follow the layers"},
        {"rally/player.cpp", "#include \"person/intercept.h\"", true, "follow the layers"},
    };
    for (const Include_Case& c : cases) {
        // A fresh tree for each case, so one case's file cannot decide the next one's result.
        Temp_Dir root;
        fs::create_directories(root.path() / "tools");
        fs::copy_file(source_root / "tools" / "layers.txt", root.path() / "tools" / "layers.txt");
        // An ofstream creates no folders, so the one in `c.file` must already exist: a new case
        // has to use a folder listed in the table.
        for (const std::string& folder : table_folders()) fs::create_directories(root.path() / folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the check reads it.
        std::ofstream(root.path() / c.file) << "// a fixture\n" << c.line << "\n";
        const Check_Run run = check_layers(root.path());
        EXPECT_EQ(run.passed, c.passes) << c.file << ": " << c.line << "\n" << run.printed;
        // The text is matched as well as the status, so a check that fails for some other reason
        // does not pass the case.
        EXPECT_NE(run.printed.find(c.printed), std::string::npos) << c.file << ": " << c.line << "\n" << run.printed;
    }
}

// The root is an empty folder with no tools/layers.txt; only the failing status is tested, not the
// message.
TEST(Layers, AMissingTableFailsInsteadOfPassing) {
    Temp_Dir root;
    EXPECT_FALSE(check_layers(root.path()).passed);
}

}  // namespace
}  // namespace deuce
