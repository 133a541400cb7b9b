#pragma once
// What the interface hands the renderer each frame: quads in screen pixels (origin bottom-left),
// drawn in order after the 3D scene, with alpha blending.
#include <vector>

#include "platform/math.h"

namespace deuce {

struct Image;

struct Ui_Quad {
    Vec2 min{0.0f};  // pixels
    Vec2 max{0.0f};
    Vec2 uv_min{0.0f, 0.0f};  // texture coordinates; v = 0 is the picture's top row
    Vec2 uv_max{1.0f, 1.0f};
    Color color{1.0f};
    const Image* image = nullptr;  // null: a solid colour
};

class Ui_Draw_List {
public:
    Ui_Draw_List() { quads_.reserve(4096); }
    void clear() { quads_.clear(); }
    void add(const Ui_Quad& q) { quads_.push_back(q); }
    const std::vector<Ui_Quad>& quads() const { return quads_; }

private:
    std::vector<Ui_Quad> quads_;
};

}  // namespace deuce
