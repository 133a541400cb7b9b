#pragma once
// The game's scenes by build index: the order of assets/scenes/build.txt, which the engine loads by
// number. Every folder that changes scene names it from here.
namespace deuce::scenes {

inline constexpr int splash = 0;     // splash.xml
inline constexpr int main_menu = 1;  // main_menu.xml
inline constexpr int match = 2;      // match.xml
inline constexpr int store = 3;      // store.xml

}  // namespace deuce::scenes
