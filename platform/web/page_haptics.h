#pragma once
// The browser's vibration call (navigator.vibrate), where the page has one.
namespace deuce {

bool page_can_vibrate();
// A refused or unsupported call does nothing.
void page_vibrate(int milliseconds);

}  // namespace deuce
