// The layout check behind ./check, on a small git tree of its own: it names a source that differs from
// .clang-format whether git tracks it or not yet, and leaves ignored and deleted files alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

const fs::path source_root = fs::path(DEUCE_SOURCE_ASSETS).parent_path();

struct Shell_Run {
    bool passed = false;
    std::string printed;
};

Shell_Run sh(const fs::path& dir, const std::string& command) {
    const fs::path out = dir / ".out";
    const std::string line = "cd '" + dir.string() + "' && { " + command + "; } >'" + out.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    std::ifstream in(out);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

TEST(Format_Check, NamesBadlyLaidOutSourcesTrackedOrNotAndSkipsIgnoredAndDeletedOnes) {
    struct Case {
        const char* what;
        const char* setup;  // shell commands in the fixture tree, after a commit of good.cpp
        bool passes;
        const char* named;  // in what the check prints
    };
    const Case cases[] = {
        {"all laid out", "true", true, "1 sources follow"},
        {"a new file git does not track yet", "printf 'int   x=1 ;\\n' >new.cpp", false, "new.cpp"},
        {"a tracked file changed", "printf 'int   x=1 ;\\n' >good.cpp", false, "good.cpp"},
        {"an ignored file", "mkdir -p build && printf 'int   x=1 ;\\n' >build/gen.cpp", true, "1 sources follow"},
        {"a tracked file deleted", "rm good.cpp", true, "0 sources follow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Dir root;
        fs::create_directories(root.path() / "tools");
        fs::copy_file(source_root / "tools" / "check_format.sh", root.path() / "tools" / "check_format.sh");
        fs::copy_file(source_root / ".clang-format", root.path() / ".clang-format");
        std::ofstream(root.path() / ".gitignore") << "/build/\n.out\n";
        std::ofstream(root.path() / "good.cpp") << "int x = 1;\n";
        const Shell_Run init =
            sh(root.path(), "git init -q . && git add -A && git -c user.name=t -c user.email=t@t commit -qm fixture");
        ASSERT_TRUE(init.passed) << init.printed;
        ASSERT_TRUE(sh(root.path(), c.setup).passed);
        const Shell_Run run = sh(root.path(), "bash tools/check_format.sh");
        EXPECT_EQ(run.passed, c.passes) << run.printed;
        EXPECT_NE(run.printed.find(c.named), std::string::npos) << run.printed;
    }
}

}  // namespace
}  // namespace deuce
