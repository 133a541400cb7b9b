/*
 * Turns a list of laid-out interface nodes into coloured, textured rectangles in a draw list.
 * emit_quads visits the nodes in order and passes their live image, raw image and text components
 * to an emitter for that kind. The emitters work in the node's local units and all end in
 * add_local_quad, which applies the node's origin and scale and drops what would not show. Quads
 * are added in visiting order, with a text's outline ahead of its letters.
 */
#include "platform/ui/draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/image.h"
#include "platform/object.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_tree.h"
#include "platform/ui_draw.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

// A rectangle in the node's local units; uv_min belongs to its top-left corner (v = 0 is the
// picture's top row), uv_max to its bottom-right. Mirrored scales mirror the picture.
void add_local_quad(const Ui_Node& n, const Vec2& local_min, const Vec2& local_max, Vec2 uv_min, Vec2 uv_max,
                    const Color& color, const Image* image, Ui_Draw_List& out) {
    if (color.a <= 0.0f) return;
    Vec2 a = n.origin + n.scale * local_min;
    Vec2 b = n.origin + n.scale * local_max;
    // A negative scale puts the corners in the wrong order. Swapping the texture coordinates along
    // with them keeps min below max and still shows the picture mirrored.
    if (a.x > b.x) {
        std::swap(a.x, b.x);
        std::swap(uv_min.x, uv_max.x);
    }
    if (a.y > b.y) {
        std::swap(a.y, b.y);
        std::swap(uv_min.y, uv_max.y);
    }
    // Written as a negated test so that a NaN corner is dropped along with an empty rectangle.
    if (!(b.x > a.x && b.y > a.y)) return;
    Ui_Quad q;
    q.min = a;
    q.max = b;
    q.uv_min = uv_min;
    q.uv_max = uv_max;
    q.color = color;
    q.image = image;
    out.add(q);
}

// The node's alpha scales only the fourth component, so fading a node leaves its red, green and
// blue alone.
Color final_color(const Ui_Node& n, const Color& own) { return own * n.tint * Color(1.0f, 1.0f, 1.0f, n.alpha); }

void emit_sliced(const Ui_Node& n, const Image_Widget& w, const Color& color, Ui_Draw_List& out) {
    const Image& pic = *w.picture;
    const float ppu = w.pixels_per_unit > 0.0f ? w.pixels_per_unit : 1.0f;
    const Ui_Rect& r = n.local;
    const Vec2 size = r.size();
    // The border is kept in picture pixels as left, bottom, right, top; dividing by ppu gives
    // local units.
    float left = w.slice_border.x / ppu;
    float bottom = w.slice_border.y / ppu;
    float right = w.slice_border.z / ppu;
    float top = w.slice_border.w / ppu;
    // Borders wider than the rectangle shrink together.
    if (left + right > size.x && left + right > 0.0f) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5; the middle column is
        // then empty and add_local_quad drops it.
        const float k = size.x / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > size.y && bottom + top > 0.0f) {
        const float k = size.y / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float pw = static_cast<float>(pic.width);
    const float ph = static_cast<float>(pic.height);
    const float xs[4] = {r.min.x, r.min.x + left, r.max.x - right, r.max.x};
    // Uses the unshrunk border, so a squeezed corner still shows its whole part of the picture.
    const float us[4] = {0.0f, w.slice_border.x / pw, 1.0f - w.slice_border.z / pw, 1.0f};
    const float ys[4] = {r.min.y, r.min.y + bottom, r.max.y - top, r.max.y};
    // Runs from 1 down to 0 because ys climbs from the bottom while v = 0 is the top row. A
    // 64-pixel-high picture with borders of 16 below and 8 above gives 1, 0.75, 0.125, 0.
    const float vs[4] = {1.0f, 1.0f - w.slice_border.y / ph, w.slice_border.w / ph, 0.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            add_local_quad(n, Vec2(xs[col], ys[row]), Vec2(xs[col + 1], ys[row + 1]), Vec2(us[col], vs[row + 1]),
                           Vec2(us[col + 1], vs[row]), color, &pic, out);
}

void emit_image(const Ui_Node& n, const Image_Widget& w, Ui_Draw_List& out) {
    const Color color = final_color(n, w.color);
    const Image* pic = w.picture && !w.picture->empty() ? w.picture : nullptr;
    if (!pic) {
        add_local_quad(n, n.local.min, n.local.max, Vec2(0.0f), Vec2(1.0f), color, nullptr, out);
        return;
    }
    const Vec4& b = w.slice_border;
    // One positive border is enough for slicing, and preserve_aspect then has no effect.
    if (b.x > 0.0f || b.y > 0.0f || b.z > 0.0f || b.w > 0.0f) {
        emit_sliced(n, w, color, out);
        return;
    }
    Vec2 lo = n.local.min;
    Vec2 hi = n.local.max;
    if (w.preserve_aspect) {
        const Vec2 size = n.local.size();
        // A square picture in a 200 by 100 rectangle has aspect 1 against 2, so the width is cut
        // to 100 and the result centred.
        const float picture_aspect = static_cast<float>(pic->width) / static_cast<float>(pic->height);
        Vec2 fit = size;
        if (size.y > 0.0f && size.x / size.y > picture_aspect)
            fit.x = size.y * picture_aspect;
        else
            fit.y = size.x / picture_aspect;
        const Vec2 c = n.local.center();
        lo = c - fit * 0.5f;
        hi = c + fit * 0.5f;
    }
    add_local_quad(n, lo, hi, Vec2(0.0f), Vec2(1.0f), color, pic, out);
}

void emit_raw(const Ui_Node& n, const Raw_Image& w, Ui_Draw_List& out) {
    const Image* tex = w.texture && !w.texture->empty() ? w.texture : nullptr;
    const Vec2 uv_min(w.uv_rect.x, w.uv_rect.y);
    // The last two parts of uv_rect are a size, not a corner: x = 0.25 with z = 0.5 covers u from
    // 0.25 to 0.75.
    const Vec2 uv_max(w.uv_rect.x + w.uv_rect.z, w.uv_rect.y + w.uv_rect.w);
    add_local_quad(n, n.local.min, n.local.max, uv_min, uv_max, final_color(n, w.color), tex, out);
}

void emit_glyphs(const Ui_Node& n, const Text::Cache& c, const Image& atlas, const Vec2& offset, const Color& color,
                 Ui_Draw_List& out) {
    const float aw = static_cast<float>(atlas.width);
    const float ah = static_cast<float>(atlas.height);
    for (const Glyph_Quad& g : c.quads) {
        const Vec2 uv_min(static_cast<float>(g.atlas_x0) / aw, static_cast<float>(g.atlas_y0) / ah);
        const Vec2 uv_max(static_cast<float>(g.atlas_x1) / aw, static_cast<float>(g.atlas_y1) / ah);
        add_local_quad(n, n.local.min + g.min + offset, n.local.min + g.max + offset, uv_min, uv_max, color, &atlas,
                       out);
    }
}

void emit_text(const Ui_Node& n, Text& t, Font_Library& fonts, const Assets& assets, Ui_Draw_List& out,
               float least_pixels) {
    const Color color = final_color(n, t.color);
    if (color.a <= 0.0f || t.text.empty()) return;
    const Font* font = fonts.font(assets, t.font);
    if (!font) return;
    // The larger axis decides under uneven scaling; fabs keeps a mirrored node's density positive.
    const float pixels_per_unit = std::max(std::fabs(n.scale.x), std::fabs(n.scale.y));
    // Must come before the t.cache() reads below, which draw the run it prepares.
    if (!update_text_run(t, *font, fonts.atlas(), n.local.size(), pixels_per_unit, least_pixels)) return;
    const Image& atlas = fonts.atlas().image();
    if (t.outline) {
        // Multiplying by the text's final alpha makes the outline fade with it: 0.5 over a text at
        // 0.4 gives 0.2.
        const Color oc = Color(Vec3(t.outline_color) * Vec3(n.tint), t.outline_color.a * color.a);
        const Vec2 d = t.outline_distance;
        // Four diagonal copies in local units, so the outline grows with the node's scale.
        const Vec2 offsets[4] = {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)};
        for (const Vec2& o : offsets) emit_glyphs(n, t.cache(), atlas, o, oc, out);
    }
    emit_glyphs(n, t.cache(), atlas, Vec2(0.0f), color, out);
}

}  // namespace

void emit_quads(const std::vector<Ui_Node>& nodes, Font_Library& fonts, const Assets& assets, Ui_Draw_List& out,
                float least_text_pixels) {
    for (const Ui_Node& n : nodes) {
        if (n.alpha <= 0.0f) continue;
        for (Component* c : n.object->components()) {
            if (!c->live()) continue;
            if (const Image_Widget* image = dynamic_cast<const Image_Widget*>(c))
                emit_image(n, *image, out);
            else if (const Raw_Image* raw = dynamic_cast<const Raw_Image*>(c))
                emit_raw(n, *raw, out);
            else if (Text* text = dynamic_cast<Text*>(c))
                emit_text(n, *text, fonts, assets, out, least_text_pixels);
        }
    }
}

}  // namespace deuce
