// Stored integers taken through a range: the value when inside, the chosen stand-in when outside,
// and one warning per flag however often the bad value is read.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/prefs.h"
#include "support/log_capture.h"

namespace deuce {
namespace {

TEST(PrefsIntInRange, TakesTheValueOrTheStandInForItsSide) {
    struct Case {
        const char* what;
        bool stored;
        int value;
        int want;
        bool warns;
    };
    const Int_Range range{-1, 19, -1, 19};
    const Case cases[] = {
        {"absent: the absent value, quietly", false, 0, 7, false},
        {"lowest", true, -1, -1, false},
        {"highest", true, 19, 19, false},
        {"one below", true, -2, -1, true},
        {"one above", true, 20, 19, true},
        {"most negative", true, INT_MIN, -1, true},
        {"largest", true, INT_MAX, 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log_Capture log;
        Prefs prefs;
        prefs.open_in_memory();
        // The absent case skips this write, so its read must give 7, not the 0 in its value field.
        if (c.stored) prefs.write_int("Rung", c.value);
        bool logged = false;
        EXPECT_EQ(prefs.read_int_in_range("Rung", 7, range, "test", logged), c.want);
        // The second read gets the same flag, already set if the value was bad, so the result must
        // repeat while the warning count stays at one.
        EXPECT_EQ(prefs.read_int_in_range("Rung", 7, range, "test", logged), c.want);
        EXPECT_EQ(logged, c.warns);
        int warnings = 0;
        for (const Log_Entry& e : log.entries())
            if (e.level == Log_Level::Warning && e.tag == "test" && e.text.find("Rung") != std::string::npos)
                ++warnings;
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
    }
}

TEST(PrefsIntInRange, AKeyStoredAsARealReadsAsAbsent) {
    Prefs prefs;
    prefs.open_in_memory();
    prefs.write_float("Rung", 3.0f);
    bool logged = false;
    // The real 3.0 lies inside the range, so a converting read would give 3. Getting 0 shows the
    // kind mismatch counts as absent, and the flag stays clear.
    EXPECT_EQ(prefs.read_int_in_range("Rung", 0, Int_Range{0, 19, 0, 19}, "test", logged), 0);
    EXPECT_FALSE(logged);
}

}  // namespace
}  // namespace deuce
