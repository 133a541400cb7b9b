#pragma once
// The page's sound switch: browsers let a page make sound only after a tap, click or key press.
namespace deuce {

// True once the page has seen the player's first gesture (the page then resumes its audio).
bool page_audio_allowed();

}  // namespace deuce
