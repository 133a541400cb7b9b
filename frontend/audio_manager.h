#pragma once
// The sound on/off control: shows the picture of the current state on its own image, sets the
// master volume, starts the background sound of the main camera object and keeps the choice in
// "Audio_Status". Every scene with the control applies the stored state when it loads.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
struct Image;

class Audio_Manager : public Behaviour {
public:
    static void describe(Describer<Audio_Manager>& d);

    bool Audio_Enabled = true;
    const Image* Audio_ON = nullptr;
    const Image* Audio_OFF = nullptr;

    // The control's tap: toggles the state.
    void OnAudio();

protected:
    void awake() override;

private:
    void show(bool on);
};

}  // namespace deuce
