/*
 * Checks the pointer and key state that Input presents frame by frame, first with events injected
 * directly and then with SDL events built by hand and passed through feed_sdl_event. Events have
 * no visible effect until begin_frame publishes them, so the tests follow one order: feed,
 * begin_frame, read. The pointer is read in two views, one for the game, which goes blank while
 * the interface holds a capture, and a raw one that still reports the press. The SDL tests also
 * pin the change from top-left window coordinates to positions measured from the bottom-left.
 */
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl_input.h"
#include "support/vec_match.h"

namespace deuce {
namespace {

// The flags are independent and not one phase: the first frame of a press sets down and held
// together, and a tap inside one frame sets down and up while held stays false.
struct Pointer_State {
    bool down;
    bool held;
    bool up;
    bool operator==(const Pointer_State&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it when EXPECT_EQ fails;
// without it the message would show the raw bytes of both states.
std::ostream& operator<<(std::ostream& out, const Pointer_State& s) {
    return out << "{down " << s.down << ", held " << s.held << ", up " << s.up << "}";
}

Pointer_State game_view(const Input& input) {
    return Pointer_State{input.pointer_went_down(), input.pointer_held(), input.pointer_came_up()};
}

// Reads the same frame past the capture, so that comparing it with game_view shows a captured
// press as hidden and not erased.
Pointer_State raw_view(const Input& input) {
    return Pointer_State{input.raw_went_down(), input.raw_held(), input.raw_came_up()};
}

using Frame_Events = std::vector<Pointer_Event_Kind>;

// The two lists run in parallel: expected[f] is compared after the events of frames[f], so they
// need the same length. An empty inner list is a frame in which nothing happened.
struct Frame_Case {
    const char* name;
    std::vector<Frame_Events> frames;
    std::vector<Pointer_State> expected;  // what the game reads in each frame
};

TEST(Input_Pointer, injected_events_give_down_held_and_up_in_the_right_frames) {
    using K = Pointer_Event_Kind;
    // In the tap row both events fall before one begin_frame, and held describes the end of that
    // frame, hence {true, false, true}. A release that follows no press must not report up at all.
    const Frame_Case cases[] = {
        {"press, hold, drag, release",
         {{K::Down}, {}, {K::Move}, {K::Up}, {}},
         {{true, true, false},
          {false, true, false},
          {false, true, false},
          {false, false, true},
          {false, false, false}}},
        {"tap within one frame", {{K::Down, K::Up}, {}}, {{true, false, true}, {false, false, false}}},
        {"release with no press", {{K::Up}, {}}, {{false, false, false}, {false, false, false}}},
        {"a second down while held is no new press",
         {{K::Down}, {K::Down}, {K::Up}},
         {{true, true, false}, {false, true, false}, {false, false, true}}},
    };
    for (const Frame_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            // The position moves with the frame, so frame 2 injects at (20, 20), but only the
            // flags are compared here.
            for (const Pointer_Event_Kind kind : c.frames[f]) input.inject_pointer(kind, Vec2(10.0f * f, 20.0f));
            input.begin_frame();
            EXPECT_EQ(game_view(input), c.expected[f]) << "frame " << f;
        }
    }
}

TEST(Input_Pointer, the_position_is_the_last_event_of_the_frame) {
    Input input;
    input.inject_pointer(Pointer_Event_Kind::Down, Vec2(1, 2));
    input.inject_pointer(Pointer_Event_Kind::Move, Vec2(30, 40));
    input.begin_frame();
    EXPECT_EQ(input.pointer_position(), Vec2(30, 40));
    // No event arrives for this second frame, so the last position has to persist.
    input.begin_frame();
    EXPECT_EQ(input.pointer_position(), Vec2(30, 40));
}

TEST(Input_Pointer, a_press_the_interface_captures_is_hidden_from_the_game_until_released) {
    Input input;
    input.inject_pointer(Pointer_Event_Kind::Down, Vec2(5, 5));
    input.begin_frame();
    // The capture comes after begin_frame has made the press visible and before the game reads it,
    // so the game misses the press from its very first frame.
    input.capture_for_interface();  // the press landed on a button
    EXPECT_EQ(game_view(input), (Pointer_State{false, false, false}));
    EXPECT_EQ(raw_view(input), (Pointer_State{true, true, false}));
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{false, false, false}));
    input.inject_pointer(Pointer_Event_Kind::Up, Vec2(5, 5));
    input.begin_frame();
    // The release frame is hidden too; otherwise the game would see an up whose down it never got.
    EXPECT_EQ(game_view(input), (Pointer_State{false, false, false}));
    EXPECT_TRUE(input.raw_came_up());
    // The next press is the game's.
    input.inject_pointer(Pointer_Event_Kind::Down, Vec2(7, 7));
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{true, true, false}));
}

TEST(Input_Pointer, a_captured_tap_within_one_frame_does_not_swallow_the_next_press) {
    Input input;
    input.inject_pointer(Pointer_Event_Kind::Down, Vec2(5, 5));
    input.inject_pointer(Pointer_Event_Kind::Up, Vec2(5, 5));
    input.begin_frame();
    // The press is already over when it is captured, as its Up came in the same frame. The capture
    // must therefore end with this frame: one that waited for a later Up would also hide the press
    // at (9, 9).
    input.capture_for_interface();
    EXPECT_EQ(game_view(input), (Pointer_State{false, false, false}));
    input.inject_pointer(Pointer_Event_Kind::Down, Vec2(9, 9));
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{true, true, false}));
}

TEST(Input_Keys, a_release_is_seen_in_the_next_frame_only) {
    Input input;
    input.inject_key_release('p');
    EXPECT_FALSE(input.key_released('p'));
    input.begin_frame();
    EXPECT_TRUE(input.key_released('p'));
    EXPECT_FALSE(input.key_released('q'));
    input.begin_frame();
    EXPECT_FALSE(input.key_released('p'));
}

// --- SDL events ---

const Vec2 window(1280, 720);

// SDL_Event is a union, so type has to match the member filled in here. A which of
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Here state is a mask of the buttons held during the motion, such as SDL_BUTTON_LMASK, and not a
// button number.
SDL_Event mouse_motion(int x, int y, Uint32 state, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    e.motion.which = which;
    return e;
}

// SDL gives finger coordinates as fractions of the window from its top-left corner, whereas mouse
// coordinates are whole pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(Input_Sdl, the_left_mouse_button_drives_the_pointer_with_y_flipped) {
    Input input;
    feed_sdl_event(input, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50), window);
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{true, true, false}));
    // Pixel (100, 50) from the top-left is centred at (100.5, 720 - 50.5) from the bottom-left.
    EXPECT_EQ(input.pointer_position(), Vec2(100.5f, 669.5f));

    feed_sdl_event(input, mouse_motion(300, 700, SDL_BUTTON_LMASK), window);
    input.begin_frame();
    EXPECT_EQ(input.pointer_position(), Vec2(300.5f, 19.5f));
    feed_sdl_event(input, mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 310, 700), window);
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{false, false, true}));

    // Motion without the button, the right button, and mice made up from touches are ignored.
    feed_sdl_event(input, mouse_motion(500, 500, 0), window);
    feed_sdl_event(input, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), window);
    feed_sdl_event(input, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 2, SDL_TOUCH_MOUSEID), window);
    feed_sdl_event(input, mouse_motion(3, 3, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID), window);
    // The position still comes from the release at (310, 700), giving 310.5 and 720 - 700.5 =
    // 19.5. So an Up updates the position, and none of the ignored events does.
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{false, false, false}));
    EXPECT_EQ(input.pointer_position(), Vec2(310.5f, 19.5f));
}

TEST(Input_Sdl, the_first_finger_owns_the_pointer_and_other_fingers_are_ignored) {
    Input input;
    // The fractions scale to x = 0.25 * 1280 = 320 and y = (1 - 0.75) * 720 = 180, with no
    // half-pixel shift as for the mouse.
    feed_sdl_event(input, finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), window);
    feed_sdl_event(input, finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), window);
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{true, true, false}));
    EXPECT_EQ(input.pointer_position(), Vec2(320, 180));

    feed_sdl_event(input, finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f), window);
    // Finger 8 lifts while finger 7 is still down; without the match on the finger id this would
    // end the press.
    feed_sdl_event(input, finger(SDL_FINGERUP, 8, 0.1f, 0.1f), window);
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{false, true, false}));
    EXPECT_EQ(input.pointer_position(), Vec2(320, 180));

    feed_sdl_event(input, finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), window);
    input.begin_frame();
    EXPECT_EQ(input.pointer_position(), Vec2(640, 360));
    feed_sdl_event(input, finger(SDL_FINGERUP, 7, 0.5f, 0.0f), window);
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{false, false, true}));
    EXPECT_EQ(input.pointer_position(), Vec2(640, 720));

    // With the pointer free, the next finger takes it.
    feed_sdl_event(input, finger(SDL_FINGERDOWN, 8, 1.0f, 1.0f), window);
    // Finger 8 was ignored earlier and owns the pointer now, so what counts is whether the pointer
    // is free when a finger goes down.
    input.begin_frame();
    EXPECT_EQ(game_view(input), (Pointer_State{true, true, false}));
    EXPECT_EQ(input.pointer_position(), Vec2(1280, 0));
}

TEST(Input_Sdl, a_key_up_is_a_key_release) {
    Input input;
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_ESCAPE;
    feed_sdl_event(input, e, window);
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_p;
    feed_sdl_event(input, down, window);
    // Only the key-up leaves a mark. The p key went down and never came up, so it reports no
    // release.
    input.begin_frame();
    EXPECT_TRUE(input.key_released(SDLK_ESCAPE));
    EXPECT_FALSE(input.key_released(SDLK_p));
}

}  // namespace
}  // namespace deuce
