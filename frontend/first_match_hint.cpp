/*
 * Shows or hides its object in awake from the stored key, and on dismissal hides it and stores 1,
 * so later loads start hidden.
 */
#include "frontend/first_match_hint.h"

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/prefs.h"

namespace deuce {

void First_Match_Hint::describe(Describer<First_Match_Hint>& d) {
    d.field("Key", &First_Match_Hint::Key);
    d.op("On_Dismiss", &First_Match_Hint::On_Dismiss);
}

void First_Match_Hint::awake() {
    seen_ = engine().prefs().read_int(Key, 0) == 1;
    object().set_active(!seen_);
}

void First_Match_Hint::On_Dismiss() {
    object().set_active(false);
    // A repeated dismissal still hides the object but skips the write and the save.
    if (seen_) return;
    seen_ = true;
    Prefs& prefs = engine().prefs();
    prefs.write_int(Key, 1);
    prefs.save();
}

}  // namespace deuce
