/*
 * Picks a weather number at the start of the scene and applies it to the sky, the ambient light
 * and the sun. awake reads the extra-time flag and, in the store, hands this behaviour to
 * Store_Script; start then chooses the number by match type and calls Set_Weather. Set_Weather can
 * also be called later with a new WeatherNumber, and it corrects that number before using it as an
 * index.
 */
#include "frontend/weather_system.h"

#include "frontend/item_index.h"
#include "frontend/store_script.h"
#include "game/keys.h"
#include "game/main_camera.h"
#include "game/stored_values.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/light.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render_assets.h"
#include "platform/render_settings.h"

namespace deuce {

namespace {
constexpr float sun_intensity = 0.5f;
}

void Weather_System::describe(Describer<Weather_System>& d) {
    d.custom("Col_Weather", "colour list", [](Weather_System& w, std::string_view text, Load_Context&, std::string&) {
        // The list is emptied first, so the authored text replaces earlier colours instead of
        // adding to them.
        w.Col_Weather.clear();
        for (std::string_view item : split_list(text)) {
            Color c(1.0f);
            if (!parse_color(item, c)) return false;
            w.Col_Weather.push_back(c);
        }
        return true;
    });
    d.custom("Mat_Sky", "material list",
             [](Weather_System& w, std::string_view text, Load_Context& ctx, std::string& error) {
                 return assign_material_list(w.Mat_Sky, text, ctx, error);
             });
    d.field("Directional_Light", &Weather_System::Directional_Light);
    d.field("WeatherNumber", &Weather_System::WeatherNumber);
    d.field("isStore", &Weather_System::isStore);
    d.op("Set_Weather", &Weather_System::Set_Weather);
}

void Weather_System::awake() {
    extra_time_ = engine().prefs().read_int(keys::is_extra_time, 0) == 1;
    // The store scene gets a pointer to this behaviour here, before start, so Store_Script can
    // reach it through WS.
    if (isStore == Is_Store::Yes)
        if (Store_Script* store = main_camera_component<Store_Script>(scene())) store->WS = this;
}

void Weather_System::start() {
    Prefs& prefs = engine().prefs();
    bool logged_type = false;
    if (stored_match_type(prefs, "frontend", logged_type) == 0) {
        WeatherNumber = prefs.read_int(keys::selected_weather, 0);
    } else if (extra_time_) {
        WeatherNumber = prefs.read_int(keys::previous_weather, 0);
    } else {
        WeatherNumber = engine().random().range_int(0, static_cast<int>(Mat_Sky.size()));
        // The draw is saved at once because extra time reloads the scene, and the branch above
        // must then find the same number.
        prefs.write_int(keys::previous_weather, WeatherNumber);
        prefs.save();
    }
    Set_Weather();
    if (Directional_Light)
        Directional_Light->intensity = sun_intensity;
    else
        log_error("frontend", "Weather_System on '%s' has no Directional_Light", object().name().c_str());
}

void Weather_System::Set_Weather() {
    // A weather needs both a sky and a colour, so the shorter list sets the count: 5 skies with 4
    // colours leave the numbers 0 to 3. With either list empty nothing is changed.
    const int count = static_cast<int>(std::min(Mat_Sky.size(), Col_Weather.size()));
    if (count == 0) return;
    const int n = item_in_range(WeatherNumber, count, "weather", logged_range_);
    // The corrected index is written back, so whoever reads WeatherNumber afterwards gets the
    // weather that is shown.
    WeatherNumber = n;
    Render_Settings* settings = find_render_settings(scene());
    if (settings) {
        Material* sky = Mat_Sky[static_cast<std::size_t>(n)];
        engine().render_assets().make_ready(sky);
        settings->set_sky(sky);
        settings->ambient = Col_Weather[static_cast<std::size_t>(n)];
    } else if (!logged_settings_) {
        // Set_Weather may run many times in a scene; the flag keeps this warning to one per
        // behaviour.
        logged_settings_ = true;
        log_warning("frontend", "Weather_System: the scene has no live Render_Settings; only the light changes");
    }
    if (Directional_Light) Directional_Light->color = Col_Weather[static_cast<std::size_t>(n)];
}

}  // namespace deuce
