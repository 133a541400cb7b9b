#pragma once
// Pulses the colour of the image widget on its object (see effects/colour_pulse.h).
#include "effects/colour_pulse.h"

namespace deuce {

class Blink_Image : public Colour_Pulse {
public:
    static void describe(Describer<Blink_Image>& d);

protected:
    Graphic* find_widget() override;
    const char* widget_kind() const override { return "image"; }
};

}  // namespace deuce
