/*
 * Bounds-checks a list index, letting the caller's flag limit the warning to one.
 */
#include "frontend/item_index.h"

#include <string>

#include "platform/log.h"

namespace deuce {

int item_in_range(int index, int count, std::string_view what, bool& logged) {
    if (index >= 0 && index < count) return index;
    if (!logged) {
        logged = true;
        // %s needs a terminating null, which a string_view does not promise.
        const std::string name(what);
        log_warning("frontend", "%s %d is outside its list of %d; using item 0", name.c_str(), index, count);
    }
    return 0;
}

}  // namespace deuce
