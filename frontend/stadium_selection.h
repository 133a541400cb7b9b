#pragma once
// Dresses the stands and the court with a stadium's textures, through the materials they share:
// every object drawn with those materials changes with them. The stadium is chosen when the
// behaviour is created, before anything starts: the store's choice (single match), a random draw
// kept in "Previous_Stadium" (fresh tournament match) or that kept draw (extra time).
// The shared materials outlive the scene, so the store's preview is put back to the player's chosen
// stadium when the store goes: a stadium only looked at never dresses the menu behind it.
#include <vector>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Mesh_Renderer;
struct Image;

class Stadium_Selection : public Behaviour {
public:
    static void describe(Describer<Stadium_Selection>& d);

    Mesh_Renderer* Stadium_Seats = nullptr;
    Mesh_Renderer* Stadium_Ground = nullptr;
    std::vector<const Image*> Tex_Stadium;  // stands of each stadium
    std::vector<const Image*> Tex_Ground;   // court of each stadium; its length is the number of stadiums
    int Current_Stadium = 0;

    void Set_Stadium();

protected:
    void awake() override;
    void on_destroy() override;

private:
    bool logged_range_ = false;
    bool previews_ = false;  // the store's: what it shows is only looked at
};

}  // namespace deuce
