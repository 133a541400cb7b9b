#pragma once
// Quads for every graphic of a layout pass, in its draw order: plain and 9-sliced pictures, raw
// pictures with a uv rectangle, and text as glyph quads from the font atlas (outline copies first).
// Colours are multiplied by the button looks and the canvas groups' opacity above them.
#include <vector>

namespace deuce {

class Assets;
class Font_Library;
class Ui_Draw_List;
struct Ui_Node;

// least_text_pixels: the screen pixels a text size never goes under (0: none).
void emit_quads(const std::vector<Ui_Node>& nodes, Font_Library& fonts, const Assets& assets, Ui_Draw_List& out,
                float least_text_pixels = 0.0f);

}  // namespace deuce
