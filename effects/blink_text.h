#pragma once
// Pulses the colour of the text widget on its object (see effects/colour_pulse.h).
#include "effects/colour_pulse.h"

namespace deuce {

class Blink_Text : public Colour_Pulse {
public:
    static void describe(Describer<Blink_Text>& d);

protected:
    Graphic* find_widget() override;
    const char* widget_kind() const override { return "text"; }
};

}  // namespace deuce
