/*
 * Keeps one on/off flag in step with the master volume, the stored preference and the control's
 * picture. awake() reads the preference and brings the others into line with it; OnAudio() flips
 * the flag and writes the preference back. Both find the music through the main camera object of
 * the current scene and go on without it if there is none.
 */
#include "frontend/audio_manager.h"

#include "frontend/sound_levels.h"
#include "game/keys.h"
#include "game/main_camera.h"
#include "platform/audio.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/material.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

void Audio_Manager::describe(Describer<Audio_Manager>& d) {
    d.field("Audio_Enabled", &Audio_Manager::Audio_Enabled);
    d.custom("Audio_ON", "picture", [](Audio_Manager& a, std::string_view text, Load_Context& ctx, std::string& error) {
        return assign_texture(a.Audio_ON, text, ctx, error);
    });
    d.custom("Audio_OFF", "picture",
             [](Audio_Manager& a, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_texture(a.Audio_OFF, text, ctx, error);
             });
    d.op("OnAudio", &Audio_Manager::OnAudio);
}

static Sound_Source* background_sound(const Scene& scene) { return main_camera_component<Sound_Source>(scene); }

void Audio_Manager::awake() {
    // Sound is on only for exactly 1.
    Audio_Enabled = engine().prefs().read_int(keys::audio_status, 1) == 1;
    engine().audio().set_master_volume(Audio_Enabled ? 1.0f : 0.0f);
    apply_sound_levels(engine());
    if (Audio_Enabled)
        if (Sound_Source* music = background_sound(scene())) music->play();
    show(Audio_Enabled);
}

void Audio_Manager::OnAudio() {
    Prefs& prefs = engine().prefs();
    if (Audio_Enabled) {
        // Sources keep playing; the master volume at 0 silences them all.
        Audio_Enabled = false;
        engine().audio().set_master_volume(0.0f);
        prefs.write_int(keys::audio_status, 0);
    } else {
        Audio_Enabled = true;
        engine().audio().set_master_volume(1.0f);
        Sound_Source* music = background_sound(scene());
        // A scene that loaded with the sound off never had its music started by awake(), so the
        // first switch to on does it here. Music that was merely silenced is still playing and is
        // not started again.
        if (music && !music->is_playing()) music->play();
        prefs.write_int(keys::audio_status, 1);
    }
    show(Audio_Enabled);
    prefs.save();
}

void Audio_Manager::show(bool on) {
    // Without an image on the object the sound still switches; only the picture is missing.
    if (Image_Widget* image = object().get<Image_Widget>()) image->picture = on ? Audio_ON : Audio_OFF;
}

}  // namespace deuce
