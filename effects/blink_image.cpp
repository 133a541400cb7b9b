/*
 * Gives the shared pulse code its Image_Widget; if none is found, start logs an error.
 */
#include "effects/blink_image.h"

#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

void Blink_Image::describe(Describer<Blink_Image>& d) { describe_colour_pulse(d); }

Graphic* Blink_Image::find_widget() { return object().get<Image_Widget>(); }

}  // namespace deuce
