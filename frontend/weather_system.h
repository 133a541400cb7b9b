#pragma once
// Puts a weather on screen: the sky material and the ambient and sun colours. In a match the
// weather comes from the store's choice (single match), a random draw kept in "Previous_Weather"
// (fresh tournament match) or that kept draw (tournament match in extra time). In the store it
// previews the weather on show.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Light;
struct Material;

enum class Is_Store : int { No = 0, Yes = 1 };

class Weather_System : public Behaviour {
public:
    static void describe(Describer<Weather_System>& d);

    std::vector<Color> Col_Weather;  // light colour of each weather
    std::vector<Material*> Mat_Sky;  // sky of each weather; its length is the number of weathers
    Light* Directional_Light = nullptr;
    int WeatherNumber = 0;
    Is_Store isStore = Is_Store::No;

    // Applies WeatherNumber (the light's intensity is left alone).
    void Set_Weather();

protected:
    void awake() override;
    void start() override;

private:
    bool logged_range_ = false;
    bool logged_settings_ = false;
    // Read when the scene is created: the match controller's start clears "IsExtraTime", and it
    // may start first.
    bool extra_time_ = false;
};

}  // namespace deuce
