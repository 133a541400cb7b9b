#pragma once
// Stored item indexes come from the preference store and may be out of date (a catalogue that
// shrank, a hand-edited save): a value outside its list falls back to item 0, logged once per reader.
#include <string_view>

namespace deuce {

// index when 0 <= index < count, else 0 with one warning (naming what and the bad value) the first
// time `logged` is false. With an empty list the result is 0 as well; callers check count first.
int item_in_range(int index, int count, std::string_view what, bool& logged);

}  // namespace deuce
