// The first match's hint: shown with the in-game interface until the player dismisses it, kept away
// for good by its own preference key (saved to disk at the dismissal), and never in the racket's way.
#include "frontend/first_match_hint.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "support/frontend_fixture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

constexpr const char* hint = "UI/InGame_UI/First_Hint";
// The intro (welcome call and card) is over and the first serve is set up by then.
constexpr double after_intro = 6.0;

bool hint_showing(Frontend_Fixture& f) {
    const Object* o = f.scene().find_path(hint);
    return o && o->active();
}

// Either control dismisses it: the OK button, or a tap anywhere on the card.
const char* const dismiss_controls[] = {"UI/InGame_UI/First_Hint/Button_Hint_OK", "UI/InGame_UI/First_Hint"};

TEST(First_Match_Hint, ShowsOnTheFirstMatchAndNeverAgainOnceDismissed) {
    for (const char* control : dismiss_controls) {
        SCOPED_TRACE(control);
        Temp_Dir dir;
        {
            Frontend_Fixture f(1, dir.path());
            ASSERT_TRUE(f.open(2));
            f.run_for(after_intro);
            ASSERT_TRUE(hint_showing(f));
            const Vec2 card = f.centre_of(hint);
            ASSERT_TRUE(f.tap(control));
            EXPECT_FALSE(hint_showing(f));
            EXPECT_EQ(f.prefs().read_int("Hint_Seen", 0), 1);

            // Where the card was, a press now belongs to the racket, not to the interface.
            Input& input = f.engine().input();
            input.inject_pointer(Pointer_Event_Kind::Down, card);
            f.step();
            EXPECT_FALSE(input.captured_by_interface());
            EXPECT_TRUE(input.pointer_held());
            input.inject_pointer(Pointer_Event_Kind::Up, card);
            f.step();
        }
        // A new session on the same data directory: the dismissal was saved.
        Frontend_Fixture again(2, dir.path());
        ASSERT_TRUE(again.open(2));
        again.run_for(after_intro);
        EXPECT_FALSE(hint_showing(again));
    }
}

TEST(First_Match_Hint, OnlyAStoredOneKeepsItAway) {
    struct Case {
        int stored;  // -1: nothing stored
        bool shows;
    };
    const Case cases[] = {{-1, true}, {0, true}, {1, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Frontend_Fixture f;
        if (c.stored >= 0) f.prefs().write_int("Hint_Seen", c.stored);
        ASSERT_TRUE(f.open(2));
        // Hidden with the rest of the in-game interface during the intro.
        EXPECT_FALSE(hint_showing(f));
        f.run_for(after_intro);
        EXPECT_EQ(hint_showing(f), c.shows);
    }
}

}  // namespace
}  // namespace deuce
