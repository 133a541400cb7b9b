/*
 * Finds the Text widget whose colour the base class eases between Min_Col and Max_Col.
 */
#include "effects/blink_text.h"

#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

void Blink_Text::describe(Describer<Blink_Text>& d) { describe_colour_pulse(d); }

Graphic* Blink_Text::find_widget() { return object().get<Text>(); }

}  // namespace deuce
