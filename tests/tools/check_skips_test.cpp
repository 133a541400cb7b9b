// The skip check behind ./check: a test that skipped itself passes the run only for a reason in the
// allowed list, found in that test's own output.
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

// Builds one report entry with gtest's own output embedded in it. For a skipped test the reason
// goes between the "Skipped" line and the "[  SKIPPED ]" line; for one that ran, said is ignored.
// The text goes in unescaped, so it must not contain characters such as < or &.
std::string test_case(const std::string& name, bool skipped, const std::string& said) {
    std::string c = "\t<testcase name=\"" + name + "\" classname=\"" + name + "\" time=\"0.1\" status=\"" +
                    (skipped ? "notrun" : "run") + "\">\n";
    if (skipped) c += "\t\t<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>\n";
    c += "\t\t<system-out>[ RUN      ] " + name + "\n";
    if (skipped) c += "tests/x_test.cpp:12: Skipped\n" + said + "\n\n[  SKIPPED ] " + name + " (1 ms)\n";
    return c + "</system-out>\n\t</testcase>\n";
}

// One run of the script: cases holds one or more test_case entries joined together, and passes is
// whether the script should exit with 0.
struct Skip_Case {
    const char* name;
    std::string cases;
    bool passes;
    const char* printed;  // part of what the check says
};

TEST(Skip_Check, OnlyAnAllowedReasonLetsASkipPass) {
    // The comment and the blank line are there so that the script meets both while it looks for
    // the one real reason.
    const std::string allowed = "# comment\n\ncannot drop root privileges here\n";
    const Skip_Case cases[] = {
        {"nothing skipped", test_case("A.B", false, ""), true, ""},
        {"an allowed reason", test_case("A.B", true, "cannot drop root privileges here"), true, "1 test(s) skipped"},
        {"another reason", test_case("A.B", false, "") + test_case("Gl.Draw", true, "no OpenGL ES context can be made"),
         false, "Gl.Draw skipped: no OpenGL ES context can be made"},
        {"one bad among allowed",
         test_case("A.B", true, "cannot drop root privileges here") + test_case("C.D", true, "flaky"), false,
         "C.D skipped: flaky"},
        {"a skip with no words", test_case("E.F", true, ""), false, "E.F skipped: (no reason given)"},
    };
    const fs::path script = fs::path(DEUCE_SOURCE_ASSETS).parent_path() / "tools" / "check_skips.sh";
    for (const Skip_Case& c : cases) {
        // A new directory for each case, removed at the end of the pass, so no case can read
        // another's report.
        Temp_Dir dir;
        // The unnamed stream is destroyed at the end of the statement, so the file is complete
        // before the script starts; the report below relies on the same thing.
        std::ofstream(dir.path() / "allowed.txt") << allowed;
        std::ofstream(dir.path() / "report.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"(empty)\" tests=\"2\">\n"
            << c.cases << "</testsuite>\n";
        const fs::path out = dir.path() / "out.txt";
        // Both output streams go to one file, so the expected words are found whichever stream the
        // script uses.
        const std::string command = "bash '" + script.string() + "' '" + (dir.path() / "report.xml").string() + "' '" +
                                    (dir.path() / "allowed.txt").string() + "' >'" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The exit code means something only after a normal exit, so that is asked first; a script
        // killed by a signal counts as a failure.
        EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, c.passes) << c.name << "\n" << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.name << "\n" << printed;
    }
}

// A check that merely looked for skips would find none in an unreadable report and let the run
// pass.
TEST(Skip_Check, AMissingReportFailsInsteadOfPassing) {
    const fs::path script = fs::path(DEUCE_SOURCE_ASSETS).parent_path() / "tools" / "check_skips.sh";
    const std::string command = "bash '" + script.string() + "' /nonexistent/report.xml >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace deuce
