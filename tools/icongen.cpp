// Draws the interface pictures of the menus, the store and the match overlays: the lock, the sound
// switch, the two voice portraits, arrows and the other control glyphs. Runs at build time on the host:
//   deuce_icongen OUT_DIR SIZE
// writes OUT_DIR/ui/NAME.png, each SIZE x SIZE. Glyphs meant to be tinted by the scene are white;
// the lock, coin, trophy and portraits carry their own colours.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <functional>

#include "paint.h"

namespace {

using paint::Colour;
using paint::Picture;

struct P {
    double x;
    double y;
};

// Signed distances on the unit square (0,0 top left .. 1,1), negative inside.
double circle(P p, P c, double r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }
// hw and hh are half the full width and height. The corner radius is taken off first and added
// back at the end, so rounding does not change the outer size. A radius equal to both halves turns
// the box into a circle.
double box(P p, P c, double hw, double hh, double round = 0.0) {
    const double qx = std::fabs(p.x - c.x) - hw + round;
    const double qy = std::fabs(p.y - c.y) - hh + round;
    // The first term is the distance outside the shrunken box and the second the depth inside it;
    // one of the two is always zero.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - round;
}
// A line with round ends of radius r. The ends a and b must differ, because the projection divides
// by the squared length between them.
double segment(P p, P a, P b, double r) {
    const double bx = b.x - a.x;
    const double by = b.y - a.y;
    // Where the point projects onto the line, as a fraction from a to b. Clamping it measures
    // points beyond an end from that end, which is what makes the ends round.
    const double t = std::clamp(((p.x - a.x) * bx + (p.y - a.y) * by) / (bx * bx + by * by), 0.0, 1.0);
    return std::hypot(p.x - a.x - bx * t, p.y - a.y - by * t) - r;
}
// Keeps the smallest squared distance to any edge and takes the root once at the end. The sign
// flips at each edge crossed, so an odd number of crossings leaves it negative, meaning inside.
// The list must not be empty, and neighbouring vertices must differ. Either winding works.
double polygon(P p, const std::vector<P>& v) {
    double d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    double s = 1.0;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const double ex = v[j].x - v[i].x;
        const double ey = v[j].y - v[i].y;
        const double wx = p.x - v[i].x;
        const double wy = p.y - v[i].y;
        const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        const double bx = wx - ex * t;
        const double by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = ex * wy > ey * wx;
        // An edge counts when the point's height lies between its ends and the point is on the
        // matching side. The two halves cover rising and falling edges, and the mix of >= and <
        // keeps a shared vertex from counting twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// Turns an outline into a band centred on it: a circle of radius 0.16 with half width 0.04 covers
// the radii from 0.12 to 0.20.
double ring(double d, double half_width) { return std::fabs(d) - half_width; }

using Shape = std::function<double(P)>;

struct Layer {
    Shape shape;
    Colour colour;
};

// Blends the layers in list order, so later ones cover earlier ones. Distances and pixel width are
// both in units of the whole picture, so edges stay about a pixel soft at any size and no
// supersampling is needed.
Picture draw(int size, const std::vector<Layer>& layers) {
    Picture picture(size, size);
    const double pixel = 1.0 / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const P p{(x + 0.5) * pixel, (y + 0.5) * pixel};
            for (const Layer& layer : layers) picture.blend(x, y, layer.colour, paint::coverage(layer.shape(p), pixel));
        }
    }
    return picture;
}

const Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

Colour hex(int rgb) {
    return Colour{static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                  static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

std::vector<Layer> lock() {
    const Colour body = hex(0xF2C230);
    const Colour dark = hex(0x6B4E10);
    // The shackle is a full circle, since its corner radius equals its half size, and the body
    // drawn later hides its lower part. Dark and light pairs differ by 0.02 in half size, which
    // leaves a dark edge that wide.
    return {
        {[](P p) {
             return ring(box(p, {0.5, 0.36}, 0.2, 0.2, 0.2), 0.055);
         },
         dark},
        {[](P p) {
             return ring(box(p, {0.5, 0.36}, 0.2, 0.2, 0.2), 0.035);
         },
         hex(0xC9CCD2)},
        {[](P p) {
             return box(p, {0.5, 0.66}, 0.3, 0.22, 0.06);
         },
         dark},
        {[](P p) {
             return box(p, {0.5, 0.66}, 0.28, 0.2, 0.05);
         },
         body},
        {[](P p) {
             // Taking the smaller of two distances joins the shapes, here the round hole and the
             // slot below it.
             return std::min(circle(p, {0.5, 0.62}, 0.06), box(p, {0.5, 0.72}, 0.025, 0.08));
         },
         dark},
    };
}

double speaker(P p) {
    // The box reaches to x = 0.31 and the cone starts at 0.24, so they overlap and no line shows
    // between them.
    return std::min(box(p, {0.22, 0.5}, 0.09, 0.12, 0.02),
                    polygon(p, {{0.24, 0.38}, {0.48, 0.18}, {0.48, 0.82}, {0.24, 0.62}}));
}

std::vector<Layer> sound_on() {
    return {
        {speaker, kWhite},
        {[](P p) {
             // Taking the larger of two distances keeps only what both shapes cover. The second
             // term is negative to the right of x = 0.56, so only the right-hand arc of the ring
             // remains.
             return std::max(ring(circle(p, {0.48, 0.5}, 0.16), 0.04), 0.56 - p.x);
         },
         kWhite},
        {[](P p) {
             return std::max(ring(circle(p, {0.48, 0.5}, 0.32), 0.045), 0.6 - p.x);
         },
         kWhite},
    };
}

std::vector<Layer> sound_off() {
    return {
        {speaker, kWhite},
        {[](P p) {
             return std::min(segment(p, {0.6, 0.36}, {0.86, 0.64}, 0.045),
                             segment(p, {0.6, 0.64}, {0.86, 0.36}, 0.045));
         },
         kWhite},
    };
}

// A bust on a round badge with a microphone; the two differ by colour and hair.
std::vector<Layer> portrait(bool female) {
    const Colour badge = female ? hex(0xE2557F) : hex(0x2F6FD0);
    const Colour hair = female ? hex(0x5A2C1A) : hex(0x2A2A2A);
    const Colour skin = hex(0xF0C8A0);
    // The order matters from here on: the badge, long hair behind the head, the shoulders, the
    // face, the hair on top, and the microphone in front.
    std::vector<Layer> layers = {
        {[](P p) {
             return circle(p, {0.5, 0.5}, 0.48);
         },
         badge},
    };
    if (female) layers.push_back({[](P p) { return box(p, {0.5, 0.5}, 0.21, 0.2, 0.16); }, hair});
    // The shoulders are the top of a circle centred below the picture, reaching up to y = 0.66.
    // Intersecting it with the badge keeps them from spilling over the rim.
    layers.push_back({[](P p) { return std::max(circle(p, {0.5, 1.02}, 0.36), circle(p, {0.5, 0.5}, 0.48)); }, kWhite});
    layers.push_back({[](P p) { return circle(p, {0.5, 0.42}, 0.16); }, skin});
    if (female) {
        // Only the part above y = 0.33 is kept, which forms the hairline. The circle is larger
        // than the face and sits higher, so hair shows above the head.
        layers.push_back({[](P p) { return std::max(circle(p, {0.5, 0.38}, 0.18), p.y - 0.33); }, hair});
    } else {
        layers.push_back({[](P p) { return std::max(circle(p, {0.5, 0.4}, 0.17), p.y - 0.31); }, hair});
    }
    // The microphone on its stand.
    layers.push_back({[](P p) { return segment(p, {0.76, 0.56}, {0.76, 0.8}, 0.02); }, hex(0x333333)});
    layers.push_back({[](P p) { return box(p, {0.76, 0.5}, 0.05, 0.09, 0.05); }, hex(0x333333)});
    layers.push_back({[](P p) { return box(p, {0.76, 0.49}, 0.035, 0.07, 0.035); }, hex(0x8A8A8A)});
    return layers;
}

std::vector<Layer> arrow(bool right) {
    // The two directions mirror each other about x = 0.5. The lambda below captures these values
    // by copy because the layers are used after this function has returned.
    const double tip = right ? 0.68 : 0.32;
    const double back = right ? 0.38 : 0.62;
    return {
        {[tip, back](P p) {
             return std::min(segment(p, {back, 0.22}, {tip, 0.5}, 0.075), segment(p, {tip, 0.5}, {back, 0.78}, 0.075));
         },
         kWhite},
    };
}

std::vector<Layer> pause() {
    return {{[](P p) {
                 return std::min(box(p, {0.36, 0.5}, 0.08, 0.28, 0.03), box(p, {0.64, 0.5}, 0.08, 0.28, 0.03));
             },
             kWhite}};
}

std::vector<Layer> play() {
    // Subtracting a constant from a distance grows the shape by that much and rounds its corners.
    return {{[](P p) { return polygon(p, {{0.32, 0.2}, {0.8, 0.5}, {0.32, 0.8}}) - 0.02; }, kWhite}};
}

std::vector<Layer> home() {
    return {
        {[](P p) {
             return polygon(p, {{0.5, 0.14}, {0.88, 0.48}, {0.12, 0.48}}) - 0.01;
         },
         kWhite},
        {[](P p) {
             // Intersecting with a negated distance cuts the second shape out, here the doorway.
             // The wall begins at y = 0.42, above the roof's lower edge at 0.48, so the two join.
             return std::max(box(p, {0.5, 0.64}, 0.26, 0.22), -box(p, {0.5, 0.74}, 0.07, 0.12));
         },
         kWhite},
    };
}

std::vector<Layer> restart() {
    return {
        // A ring open at the top right, ending in an arrow head.
        {[](P p) {
             // The box being cut away has its lower left corner at (0.5, 0.54), the ring's centre,
             // so exactly the upper right quarter goes.
             return std::max(ring(circle(p, {0.5, 0.54}, 0.28), 0.065), -box(p, {0.78, 0.26}, 0.28, 0.28));
         },
         kWhite},
        {[](P p) {
             // The head starts at x = 0.5, where the ring was cut, and its tip is at y = 0.26, the
             // height of the ring's centre line there. Moving the ring means moving this too.
             return polygon(p, {{0.5, 0.08}, {0.7, 0.26}, {0.5, 0.44}});
         },
         kWhite},
    };
}

std::vector<Layer> cart() {
    return {
        {[](P p) {
             return polygon(p, {{0.24, 0.3}, {0.86, 0.3}, {0.78, 0.6}, {0.32, 0.6}});
         },
         kWhite},
        {[](P p) {
             // The handle, the post and the lower rail share their end points, so their round ends
             // merge into one bent line.
             return segment(p, {0.1, 0.2}, {0.22, 0.2}, 0.04);
         },
         kWhite},
        {[](P p) {
             return segment(p, {0.22, 0.2}, {0.34, 0.7}, 0.04);
         },
         kWhite},
        {[](P p) {
             return segment(p, {0.34, 0.7}, {0.8, 0.7}, 0.04);
         },
         kWhite},
        {[](P p) {
             return std::min(circle(p, {0.38, 0.84}, 0.07), circle(p, {0.74, 0.84}, 0.07));
         },
         kWhite},
    };
}

std::vector<Layer> coin() {
    const Colour gold = hex(0xF5C33B);
    const Colour rim = hex(0xB8860B);
    return {
        {[](P p) {
             return circle(p, {0.5, 0.5}, 0.46);
         },
         rim},
        {[](P p) {
             return circle(p, {0.5, 0.5}, 0.4);
         },
         gold},
        {[](P p) {
             return ring(circle(p, {0.5, 0.5}, 0.32), 0.02);
         },
         rim},
        // A tennis ball's seams on the face.
        {[](P p) {
             // The seam's circle is centred near the coin's left edge and crosses the middle at x
             // = 0.40. The intersection with a radius of 0.3 stops it at the inside of the raised
             // ring.
             return std::max(ring(circle(p, {0.14, 0.5}, 0.26), 0.025), circle(p, {0.5, 0.5}, 0.3));
         },
         rim},
        {[](P p) {
             return std::max(ring(circle(p, {0.86, 0.5}, 0.26), 0.025), circle(p, {0.5, 0.5}, 0.3));
         },
         rim},
    };
}

std::vector<Layer> trophy() {
    const Colour gold = hex(0xF5C33B);
    const Colour dark = hex(0xB8860B);
    return {
        {[](P p) {
             // The handles are whole rings drawn first, so the bowl painted after them hides their
             // inner parts.
             return ring(circle(p, {0.22, 0.34}, 0.12), 0.03);
         },
         dark},
        {[](P p) {
             return ring(circle(p, {0.78, 0.34}, 0.12), 0.03);
         },
         dark},
        {[](P p) {
             // The lower half of a circle: the second term removes everything above y = 0.2. The
             // lip at the end of the list spans the same width and covers the flat top edge.
             return std::max(circle(p, {0.5, 0.2}, 0.34), 0.2 - p.y);
         },
         gold},
        {[](P p) {
             return box(p, {0.5, 0.64}, 0.05, 0.12);
         },
         dark},
        {[](P p) {
             return box(p, {0.5, 0.8}, 0.2, 0.06, 0.02);
         },
         gold},
        {[](P p) {
             return box(p, {0.5, 0.9}, 0.26, 0.05, 0.02);
         },
         dark},
        {[](P p) {
             return box(p, {0.5, 0.17}, 0.34, 0.03);
         },
         dark},
    };
}

// A pointing hand for the hints, white with a dark edge so it reads over grass and over panels. The
// fingertip is at (0.42, 0.05): scenes put the widget's pivot there.
double hand_shape(P p) {
    const double finger = segment(p, {0.42, 0.13}, {0.42, 0.56}, 0.08);
    const double palm = box(p, {0.55, 0.7}, 0.2, 0.18, 0.1);
    const double knuckles =
        std::min({circle(p, {0.55, 0.53}, 0.075), circle(p, {0.66, 0.56}, 0.07), circle(p, {0.74, 0.6}, 0.06)});
    const double thumb = segment(p, {0.36, 0.68}, {0.22, 0.54}, 0.065);
    // One joined shape, so the parts show no edges between them and the caller can outline the
    // whole hand at once.
    return std::min({finger, palm, knuckles, thumb});
}

std::vector<Layer> hand() {
    // The dark layer is the same hand grown by 0.035 on every side, so changes to hand_shape carry
    // over to its outline.
    return {
        {[](P p) { return hand_shape(p) - 0.035; }, hex(0x1B2230)},
        {hand_shape, kWhite},
    };
}

// White shapes for buttons and panels, tinted by the scene.
// Four corner brackets, pointing out to fill the screen or in to leave it.
std::vector<Layer> fullscreen(bool enter) {
    return {{[enter](P p) {
                 // Larger than any distance on the picture, so the first bracket always replaces
                 // it.
                 double d = 1e9;
                 for (const double cx : {0.0, 1.0})
                     for (const double cy : {0.0, 1.0}) {
                         // The corner's point: at the picture's corner to enter, near the middle to leave.
                         const P corner{enter ? 0.2 + 0.6 * cx : 0.38 + 0.24 * cx,
                                        enter ? 0.2 + 0.6 * cy : 0.38 + 0.24 * cy};
                         // Turns the arms round. When entering, the left corner at 0.2 has an arm
                         // running inwards to 0.42; when leaving, the corner at 0.38 has one
                         // running outwards to 0.18.
                         const double out = enter ? 1.0 : -1.0;
                         const double arm = enter ? 0.22 : 0.2;
                         const double sx = (cx > 0.5 ? -arm : arm) * out, sy = (cy > 0.5 ? -arm : arm) * out;
                         d = std::min({d, segment(p, corner, {corner.x + sx, corner.y}, 0.05),
                                       segment(p, corner, {corner.x, corner.y + sy}, 0.05)});
                     }
                 return d;
             },
             kWhite}};
}

std::vector<Layer> round_button() {
    return {{[](P p) { return circle(p, {0.5, 0.5}, 0.48); }, kWhite}};
}

int run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR SIZE\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "ui";
    const int size = static_cast<int>(paint::parse_number(argv[2], 16, 1024, "SIZE"));
    // Each name becomes the file name under ui, so renaming an entry renames the picture that is
    // written.
    const std::vector<std::pair<const char*, std::vector<Layer>>> pictures = {
        {"lock", lock()},
        {"sound_on", sound_on()},
        {"sound_off", sound_off()},
        {"fullscreen_enter", fullscreen(true)},
        {"fullscreen_leave", fullscreen(false)},
        {"voice_male", portrait(false)},
        {"voice_female", portrait(true)},
        {"arrow_left", arrow(false)},
        {"arrow_right", arrow(true)},
        {"pause", pause()},
        {"play", play()},
        {"home", home()},
        {"restart", restart()},
        {"cart", cart()},
        {"coin", coin()},
        {"trophy", trophy()},
        {"round", round_button()},
        {"hand", hand()},
    };
    for (const std::pair<const char*, std::vector<Layer>>& picture : pictures)
        paint::write_png(out / (std::string(picture.first) + ".png"), draw(size, picture.second));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icongen: error: %s\n", e.what());
        return 1;
    }
}
