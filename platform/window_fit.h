#pragma once
// Where a window opens: the size asked for (or the one the player left it at), made to fit the
// screen's usable area (without task bars and docks) with its frame, keeping its shape.
namespace deuce {

struct Window_Size {
    int width = 0;
    int height = 0;
};

// The smallest window the game lays out well.
inline constexpr Window_Size k_min_window{320, 180};

// wanted scaled down (never up) so that it and the frame around it (frame_width, frame_height:
// borders and title bar together) fit usable; never below k_min_window, nor above usable. An empty
// usable area (unknown) leaves wanted as it is.
Window_Size fit_window(Window_Size wanted, Window_Size usable, int frame_width, int frame_height);

// The size to open at: the one asked for on the command line, else the remembered one when it is
// sane, else the default.
Window_Size window_size_to_open(bool asked, Window_Size asked_for, Window_Size remembered, Window_Size fallback);

}  // namespace deuce
