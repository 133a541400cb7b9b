// Draws the country flags from the geometry in countries.tsv, and the application icon.
// Runs at build time on the host:
//   deuce_flaggen COUNTRIES_TSV OUT_DIR MANIFEST_PART FLAG_WIDTH FLAG_HEIGHT ICON_SIZE
// writes OUT_DIR/flags/flag_NN.png (NN = two-digit code), OUT_DIR/icon.png and one manifest
// line per picture. The flag language is described in the header of countries.tsv.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "paint.h"

namespace {

// Samples per pixel along each axis: edges come out antialiased without any coverage maths.
constexpr int kSupersample = 4;
using paint::kPi;
using paint::split;
// Flags and the icon stay RGBA files, opaque or not.
void write_rgba_png(const std::filesystem::path& path, const paint::Picture& picture) {
    paint::write_png(path, picture, true);
}

// The same struct carries straight colour in layers and premultiplied colour inside a Canvas, and
// the type does not tell them apart. The all-zero default is fully transparent; new canvases, the
// running sum in downsample and the area outside the icon's corners start from it.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// As a clip or a rectangle the low edges belong to the box and the high edges do not, so two boxes
// sharing an edge never both claim a sample.
struct Box {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// Premultiplied RGBA at supersampled resolution.
class Canvas {
public:
    // Samples start out transparent, which is how draw_flag can later tell by alpha that no layer
    // reached a spot.
    Canvas(int width, int height) : width_(width), height_(height), samples_(static_cast<size_t>(width) * height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // Row-major and without a bounds check: callers keep x and y inside the canvas, as paint does
    // by clamping its loops.
    Colour& at(int x, int y) { return samples_[static_cast<size_t>(y) * width_ + x]; }
    const Colour& at(int x, int y) const { return samples_[static_cast<size_t>(y) * width_ + x]; }

    // Source-over blending of a straight colour onto a premultiplied sample. Red at alpha 0.5 over
    // opaque white gives r = 0.5 + 0.5 = 1, g = 0 + 0.5 = 0.5 and alpha 0.5 + 0.5 = 1. Colours
    // from parse_colour have alpha 1, so keep is 0 and the new layer simply replaces what was
    // there.
    void blend(int x, int y, const Colour& straight) {
        Colour& dst = at(x, y);
        const float keep = 1.0f - straight.a;
        dst.r = straight.r * straight.a + dst.r * keep;
        dst.g = straight.g * straight.a + dst.g * keep;
        dst.b = straight.b * straight.a + dst.b * keep;
        dst.a = straight.a + dst.a * keep;
    }

private:
    int width_;
    int height_;
    std::vector<Colour> samples_;
};

enum class Shape_Kind { Rect, Disc, Polygon, Band };

// A shape in supersampled pixel space, painted only inside `clip`.
struct Shape {
    // Decides which of the fields below shape_contains reads; the others keep their defaults.
    Shape_Kind kind = Shape_Kind::Rect;
    Box rect;                   // Rect
    Point centre;               // Disc
    double radius = 0.0;        // Disc
    std::vector<Point> points;  // Polygon
    Point from;                 // Band: the infinite line through from and to
    Point to;
    double half_thick = 0.0;  // Band
};

// Even-odd test: counts the edges crossed by a ray going right from the point, and an odd count
// means inside. The winding direction does not matter, and areas that a self-crossing outline
// covers twice come out as holes. An empty list contains nothing.
bool polygon_contains(const std::vector<Point>& pts, double x, double y) {
    bool inside = false;
    const size_t n = pts.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = pts[i];
        const Point& b = pts[j];
        // One end counts as above only when strictly below the other side of the test, so a vertex
        // exactly at the sample's height is not counted twice. Horizontal edges fail the test too,
        // which keeps the division below from having a zero divisor.
        if ((a.y > y) != (b.y > y)) {
            // For an edge from (0, 0) to (4, 8) and y = 2 the crossing lies at 0 + 2 * 4 / 8 = 1,
            // so a point at x = 0.5 flips and one at x = 1.5 does not.
            const double cross_x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < cross_x) inside = !inside;
        }
    }
    return inside;
}

bool shape_contains(const Shape& s, double x, double y) {
    switch (s.kind) {
        case Shape_Kind::Rect:
            return x >= s.rect.x0 && x < s.rect.x1 && y >= s.rect.y0 && y < s.rect.y1;
        case Shape_Kind::Disc: {
            const double dx = x - s.centre.x;
            const double dy = y - s.centre.y;
            return dx * dx + dy * dy <= s.radius * s.radius;
        }
        case Shape_Kind::Polygon:
            return polygon_contains(s.points, x, y);
        case Shape_Kind::Band: {
            const double lx = s.to.x - s.from.x;
            const double ly = s.to.y - s.from.y;
            const double length = std::sqrt(lx * lx + ly * ly);
            // The cross product over the line's length is the perpendicular distance. For a line
            // from (0, 0) to (3, 4) and the point (3, 0) that is |3 * 4 - 0 * 3| / 5 = 2.4. The
            // two points must differ, or the length is zero.
            const double distance = std::fabs((x - s.from.x) * ly - (y - s.from.y) * lx) / length;
            return distance <= s.half_thick;
        }
    }
    return false;
}

// Tests each sample centre against the clip and then the shape. Shapes may therefore reach far
// outside the frame or the canvas, as crosses and saltires do, and are simply cut off.
void paint(Canvas& canvas, const Box& clip, const Shape& shape, const Colour& colour) {
    // The loop bounds are rounded outwards and limited to the canvas; the centre tests inside the
    // loops do the exact clipping. With clip.x0 = 10.6 the loop starts at 10, but the centre 10.5
    // is skipped and 11.5 is the first one painted.
    const int x0 = std::max(0, static_cast<int>(std::floor(clip.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(clip.y0)));
    const int x1 = std::min(canvas.width(), static_cast<int>(std::ceil(clip.x1)));
    const int y1 = std::min(canvas.height(), static_cast<int>(std::ceil(clip.y1)));
    for (int y = y0; y < y1; ++y) {
        const double sy = y + 0.5;
        if (sy < clip.y0 || sy >= clip.y1) continue;
        for (int x = x0; x < x1; ++x) {
            const double sx = x + 0.5;
            if (sx < clip.x0 || sx >= clip.x1) continue;
            if (shape_contains(shape, sx, sy)) canvas.blend(x, y, colour);
        }
    }
}

// ---- parsing ---------------------------------------------------------------------------------

class Layer_Reader {
public:
    // Splits on any whitespace, so repeated blanks make no empty words. The first word is the verb
    // and the values follow it. A text without words leaves the reader empty, and callers must
    // check empty() before using verb(), remaining() or fail().
    Layer_Reader(const std::string& text, std::string where) : where_(std::move(where)) {
        std::istringstream in(text);
        std::string word;
        while (in >> word) words_.push_back(word);
    }
    bool empty() const { return words_.empty(); }
    const std::string& verb() const { return words_.front(); }
    size_t remaining() const { return words_.size() - next_; }

    // Builds messages such as "countries.tsv:12: layer 2: 'disc': too few values". It never
    // returns, so the checks that call it need no else branch.
    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error(where_ + ": '" + verb() + "': " + why);
    }
    // Hands out the values strictly in order, so the sequence of calls in draw_layer is the syntax
    // of each verb. The reference stays valid as long as the reader, because words_ does not
    // change after construction.
    const std::string& word() {
        if (next_ >= words_.size()) fail("too few values");
        return words_[next_++];
    }
    double number() {
        const std::string& w = word();
        char* end = nullptr;
        const double value = std::strtod(w.c_str(), &end);
        // The whole word has to be consumed, so "0.5x" is refused. strtod also accepts "inf" and
        // "nan", and the isfinite test keeps those out of the geometry.
        if (end == w.c_str() || *end != '\0' || !std::isfinite(value)) fail("'" + w + "' is not a number");
        return value;
    }
    int count(int lowest, int highest) {
        const double value = number();
        // The range is checked while the value is still a double, so the cast below cannot
        // overflow. "6.0" passes as 6, while "6.5" is refused.
        if (value != std::floor(value) || value < lowest || value > highest) {
            fail("expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
        }
        return static_cast<int>(value);
    }
    Colour colour() { return parse_colour(word()); }
    // Reads the three channels as pairs of hex digits: "#1E90FF" gives 1E, 90 and FF, that is 30,
    // 144 and 255, each divided by 255.
    Colour parse_colour(const std::string& w) const {
        if (w.size() != 7 || w[0] != '#') fail("'" + w + "' is not a #RRGGBB colour");
        Colour c;
        float* channels[3] = {&c.r, &c.g, &c.b};
        for (int i = 0; i < 3; ++i) {
            const std::string hex = w.substr(1 + 2 * i, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // strtol skips leading blanks and takes a sign, so a pair such as "+5" would otherwise
            // pass as a number. Checking the first character for a hex digit rules that out, and
            // the end check covers the second.
            if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(hex[0]))) {
                fail("'" + w + "' is not a #RRGGBB colour");
            }
            *channels[i] = static_cast<float>(value) / 255.0f;
        }
        c.a = 1.0f;
        return c;
    }
    // Called once a layer's values are read and before anything is painted, so surplus words stop
    // the run instead of being ignored. The stripe verbs do without it because read_stripes
    // consumes every word.
    void finish() const {
        if (next_ != words_.size()) fail("unexpected '" + words_[next_] + "'");
    }

private:
    std::string where_;
    std::vector<std::string> words_;
    // Word 0 is the verb, so the values begin at 1.
    size_t next_ = 1;
};

struct Stripe {
    Colour colour;
    double weight = 1.0;
};

// Takes words such as "#FF0000" or "#FF0000*2" until none are left. Without a star, find returns
// npos, substr then yields the whole word, and the weight stays 1.
std::vector<Stripe> read_stripes(Layer_Reader& in) {
    std::vector<Stripe> stripes;
    while (in.remaining() > 0) {
        const std::string w = in.word();
        Stripe stripe;
        const size_t star = w.find('*');
        stripe.colour = in.parse_colour(w.substr(0, star));
        if (star != std::string::npos) {
            char* end = nullptr;
            stripe.weight = std::strtod(w.c_str() + star + 1, &end);
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // weights. A star with nothing after it reads as 0 and fails here too.
            if (*end != '\0' || !(stripe.weight > 0.0)) in.fail("bad stripe weight in '" + w + "'");
        }
        stripes.push_back(stripe);
    }
    if (stripes.size() < 2) in.fail("needs at least two stripes");
    return stripes;
}

// Alternates tips and notches around the centre. The first angle is -90 degrees, which points up
// because y grows downwards. Five points give ten vertices 36 degrees apart, with tips at the even
// indices.
std::vector<Point> star_points(Point centre, double radius, int points) {
    // The classic pentagram's inner radius; stars with more points read better a little fuller.
    const double inner = radius * (points == 5 ? 0.382 : 0.45);
    std::vector<Point> pts;
    for (int i = 0; i < points * 2; ++i) {
        const double angle = -kPi / 2.0 + i * kPi / points;
        const double r = (i % 2 == 0) ? radius : inner;
        pts.push_back(Point{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return pts;
}

Shape rect_shape(double x0, double y0, double x1, double y1) {
    Shape s;
    s.kind = Shape_Kind::Rect;
    s.rect = Box{x0, y0, x1, y1};
    return s;
}

// From 0..1 frame coordinates to supersampled pixels.
struct Frame_Map {
    // A copy, so a map made before the frame changes keeps converting with the old one. With x
    // from 100 to 300, u = 0.25 lands on 150. Values outside 0..1 extend past the frame and are
    // clipped when painted.
    Box frame;
    double x(double u) const { return frame.x0 + u * (frame.x1 - frame.x0); }
    double y(double v) const { return frame.y0 + v * (frame.y1 - frame.y0); }
};

// Paints one layer. `frame` is the current frame in supersampled pixels; layers that set the
// frame change it for the layers after them.
void draw_layer(Canvas& canvas, Box& frame, Layer_Reader& in) {
    const Box whole{0.0, 0.0, static_cast<double>(canvas.width()), static_cast<double>(canvas.height())};
    const Frame_Map map{frame};
    const double fw = frame.x1 - frame.x0;
    // Radii and thicknesses are all fractions of the frame's height, never its width, so discs and
    // stars stay round and both bars of a cross are equally thick in a frame of any proportions.
    const double fh = frame.y1 - frame.y0;
    const std::string verb = in.verb();

    if (verb == "frame") {
        const double x0 = in.number();
        const double y0 = in.number();
        const double x1 = in.number();
        const double y1 = in.number();
        in.finish();
        // Refusing empty frames also guarantees that later layers see a positive width and height,
        // which the saltire needs for its line length.
        if (!(x0 >= 0.0 && y0 >= 0.0 && x1 <= 1.0 && y1 <= 1.0 && x0 < x1 && y0 < y1)) {
            in.fail("frame must lie inside 0 0 1 1 with x0 < x1 and y0 < y1");
        }
        // Measured against the whole canvas, not the current frame, so frames do not nest: "frame
        // 0 0 1 1" returns to the full picture after any other frame.
        frame = Box{x0 * whole.x1, y0 * whole.y1, x1 * whole.x1, y1 * whole.y1};
    } else if (verb == "fill") {
        const Colour c = in.colour();
        in.finish();
        paint(canvas, frame, rect_shape(frame.x0, frame.y0, frame.x1, frame.y1), c);
    } else if (verb == "hstripes" || verb == "vstripes") {
        const std::vector<Stripe> stripes = read_stripes(in);
        double total = 0.0;
        for (const Stripe& s : stripes) total += s.weight;
        double at = 0.0;
        for (const Stripe& s : stripes) {
            // Weights 1, 2 and 1 put the edges at 0, 0.25, 0.75 and 1. The end of one stripe and
            // the start of the next come from the same sum, so they meet exactly, without a gap or
            // an overlap.
            const double a = at / total;
            const double b = (at + s.weight) / total;
            at += s.weight;
            const Shape shape = verb == "hstripes" ? rect_shape(frame.x0, map.y(a), frame.x1, map.y(b))
                                                   : rect_shape(map.x(a), frame.y0, map.x(b), frame.y1);
            paint(canvas, frame, shape, s.colour);
        }
    } else if (verb == "hbands") {
        const int n = in.count(2, 64);
        const Colour first = in.colour();
        const Colour second = in.colour();
        in.finish();
        // The first colour takes the even bands, so an odd count begins and ends with it: 13 bands
        // are 7 of the first colour and 6 of the second.
        for (int i = 0; i < n; ++i) {
            const Shape shape = rect_shape(frame.x0, map.y(static_cast<double>(i) / n), frame.x1,
                                           map.y(static_cast<double>(i + 1) / n));
            paint(canvas, frame, shape, i % 2 == 0 ? first : second);
        }
    } else if (verb == "rect") {
        const double x0 = in.number();
        const double y0 = in.number();
        const double x1 = in.number();
        const double y1 = in.number();
        const Colour c = in.colour();
        in.finish();
        paint(canvas, frame, rect_shape(map.x(x0), map.y(y0), map.x(x1), map.y(y1)), c);
    } else if (verb == "cross" || verb == "plus") {
        const double cx = map.x(in.number());
        const double cy = map.y(in.number());
        // A full-length cross reaches past every edge; a plus has arms of its own length.
        const double arm = verb == "plus" ? in.number() * fh : fw + fh;
        const double half = in.number() * fh / 2.0;
        const Colour c = in.colour();
        in.finish();
        paint(canvas, frame, rect_shape(cx - arm, cy - half, cx + arm, cy + half), c);
        paint(canvas, frame, rect_shape(cx - half, cy - arm, cx + half, cy + arm), c);
    } else if (verb == "saltire") {
        // The thickness is measured across the diagonal, not along an edge. Each band is an
        // infinite line, so the clip to the frame is what gives it ends in the corners.
        const double half = in.number() * fh / 2.0;
        const Colour c = in.colour();
        in.finish();
        Shape band;
        band.kind = Shape_Kind::Band;
        band.half_thick = half;
        band.from = Point{frame.x0, frame.y0};
        band.to = Point{frame.x1, frame.y1};
        paint(canvas, frame, band, c);
        band.from = Point{frame.x0, frame.y1};
        band.to = Point{frame.x1, frame.y0};
        paint(canvas, frame, band, c);
    } else if (verb == "disc") {
        Shape disc;
        disc.kind = Shape_Kind::Disc;
        disc.centre.x = map.x(in.number());
        disc.centre.y = map.y(in.number());
        disc.radius = in.number() * fh;
        const Colour c = in.colour();
        in.finish();
        paint(canvas, frame, disc, c);
    } else if (verb == "poly") {
        Shape poly;
        poly.kind = Shape_Kind::Polygon;
        // The last word is left for the colour. With an unpaired coordinate the loop takes the
        // colour as a y value, and number() reports it.
        while (in.remaining() > 1) {
            const double x = map.x(in.number());
            const double y = map.y(in.number());
            poly.points.push_back(Point{x, y});
        }
        if (poly.points.size() < 3) in.fail("needs at least three points and a colour");
        const Colour c = in.colour();
        in.finish();
        paint(canvas, frame, poly, c);
    } else if (verb == "star") {
        // Braced initialisers are evaluated left to right, so x is read before y. Function
        // arguments in parentheses would not promise that order.
        const Point centre{map.x(in.number()), map.y(in.number())};
        const double radius = in.number() * fh;
        const int points = in.count(3, 32);
        const Colour c = in.colour();
        in.finish();
        Shape star;
        star.kind = Shape_Kind::Polygon;
        star.points = star_points(centre, radius, points);
        paint(canvas, frame, star, c);
    } else if (verb == "stars") {
        const double x0 = in.number();
        const double y0 = in.number();
        const double x1 = in.number();
        const double y1 = in.number();
        const int cols = in.count(1, 32);
        const int rows = in.count(1, 32);
        const double radius = in.number() * fh;
        const Colour c = in.colour();
        in.finish();
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                // Each star sits in the middle of its cell, half a cell in from the edges of the
                // area. Three columns from 0 to 0.6 land at 0.1, 0.3 and 0.5.
                const double u = x0 + (x1 - x0) * (col + 0.5) / cols;
                const double v = y0 + (y1 - y0) * (row + 0.5) / rows;
                Shape star;
                star.kind = Shape_Kind::Polygon;
                star.points = star_points(Point{map.x(u), map.y(v)}, radius, 5);
                paint(canvas, frame, star, c);
            }
        }
    } else {
        in.fail("unknown layer");
    }
}

// Straight colour, as the shared writer takes it.
using Picture = paint::Picture;

// Each channel rounded to the byte it is written as, so an opaque flag is exactly opaque.
float to_byte_level(float v) { return static_cast<float>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f; }

// Averages each block of 4 by 4 samples into one pixel. It works on premultiplied values, so
// transparent samples add nothing to the colour.
Picture downsample(const Canvas& canvas) {
    // Divides without a remainder, because both callers size the canvas as a multiple of
    // kSupersample.
    Picture out(canvas.width() / kSupersample, canvas.height() / kSupersample);
    const float n = kSupersample * kSupersample;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            Colour sum;
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const Colour& c = canvas.at(x * kSupersample + sx, y * kSupersample + sy);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    sum.a += c.a;
                }
            }
            const float a = sum.a / n;
            // Back from premultiplied: edge pixels keep their true colour at partial alpha.
            const float unpremultiply = a > 0.0f ? 1.0f / sum.a : 0.0f;
            out.at(x, y) = paint::Colour{to_byte_level(sum.r * unpremultiply), to_byte_level(sum.g * unpremultiply),
                                         to_byte_level(sum.b * unpremultiply), to_byte_level(a)};
        }
    }
    return out;
}

// Runs the layers in order on one canvas, later ones over earlier ones. The frame lives outside
// the loop, so a frame layer stays in force until the next one. Layers are numbered from 1 in the
// messages.
Picture draw_flag(const std::string& geometry, int width, int height, const std::string& where) {
    Canvas canvas(width * kSupersample, height * kSupersample);
    Box frame{0.0, 0.0, static_cast<double>(canvas.width()), static_cast<double>(canvas.height())};
    int index = 0;
    for (const std::string& text : split(geometry, ';')) {
        ++index;
        Layer_Reader layer(text, where + ": layer " + std::to_string(index));
        // Must come before draw_layer, which asks for the verb at once.
        if (layer.empty()) throw std::runtime_error(where + ": layer " + std::to_string(index) + " is empty");
        draw_layer(canvas, frame, layer);
    }
    Picture picture = downsample(canvas);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The exact comparison works because downsample rounds alpha to byte levels and 255 /
            // 255 is exactly 1. One bare sample out of 16 gives 239 / 255 and is already caught.
            if (picture.at(x, y).a < 1.0f) {
                throw std::runtime_error(where +
                                         ": the flag leaves part of the picture unpainted; "
                                         "start with fill or stripes");
            }
        }
    }
    return picture;
}

// ---- icon ------------------------------------------------------------------------------------

Colour rgb(int hex, float alpha = 1.0f) {
    // Unpacks 0xRRGGBB: 0x2d6aa8 becomes 45, 106 and 168 over 255.
    return Colour{static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
                  static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// A tennis ball resting on a hard court line, on a rounded square. Coordinates are 0..1.
Colour icon_sample(double u, double v) {
    const Colour court = rgb(0x2d6aa8);
    const Colour line = rgb(0xf4f4f0);
    const Colour felt = rgb(0xd6ea3a);
    const Colour seam = rgb(0xfbfbf2);
    const double corner = 0.18;

    // Rounded square: outside the corner arcs stays transparent.
    const double cx = std::clamp(u, corner, 1.0 - corner);
    const double cy = std::clamp(v, corner, 1.0 - corner);
    if ((u - cx) * (u - cx) + (v - cy) * (v - cy) > corner * corner) return Colour{};

    Colour c = court;
    if (std::fabs(v - 0.80) < 0.018) c = line;

    // Soft shadow under the ball.
    const double sx = (u - 0.5) / 0.27;
    const double sy = (v - 0.805) / 0.045;
    // Reaches 1 on the rim of a flat ellipse. The darkening is 35 percent in the middle and fades
    // to nothing there, so the shadow has no visible edge. The ball is drawn afterwards and covers
    // whatever it overlaps.
    const double shadow = sx * sx + sy * sy;
    if (shadow < 1.0) {
        const float k = static_cast<float>(0.35 * (1.0 - shadow));
        c.r *= 1.0f - k;
        c.g *= 1.0f - k;
        c.b *= 1.0f - k;
    }

    const double bx = 0.5;
    const double by = 0.47;
    const double r = 0.31;
    const double dx = u - bx;
    const double dy = v - by;
    if (dx * dx + dy * dy <= r * r) {
        // Light from the upper left.
        const float shade = static_cast<float>(1.1 - 0.15 * ((dx + dy) / (r * 1.4142) + 1.0));
        c = Colour{std::min(1.0f, felt.r * shade), std::min(1.0f, felt.g * shade), std::min(1.0f, felt.b * shade),
                   1.0f};
        // Two seams: arcs of circles centred outside the ball on either side.
        const double offset = 1.22 * r;
        const double seam_radius = 0.86 * r;
        const double half_width = 0.035 * r * 2.0;
        const double left = std::hypot(u - (bx - offset), dy);
        const double right = std::hypot(u - (bx + offset), dy);
        if (std::fabs(left - seam_radius) < half_width || std::fabs(right - seam_radius) < half_width) c = seam;
    }
    return c;
}

Picture draw_icon(int size) {
    Canvas canvas(size * kSupersample, size * kSupersample);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Colour c = icon_sample((x + 0.5) / canvas.width(), (y + 0.5) / canvas.height());
            // icon_sample returns straight colour, while the canvas holds premultiplied values
            // that downsample divides out again. Each sample is set just once, so no blending is
            // needed.
            canvas.at(x, y) = Colour{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        }
    }
    return downsample(canvas);
}

// ---- main ------------------------------------------------------------------------------------

int size_argument(const char* text, const char* name) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text without digits stops at its first character, an empty string reads as 0, and numbers
    // too large for a long are held at its limits, so each of them fails one of these tests.
    if (*end != '\0' || value < 8 || value > 4096) {
        throw std::runtime_error(std::string(name) + " must be a whole number from 8 to 4096, not '" + text + "'");
    }
    return static_cast<int>(value);
}

int run(int argc, char** argv) {
    // The program name and six required arguments; anything after them is a home-screen size.
    // Wrong usage returns 2, while errors thrown later end in main with 1.
    if (argc < 7) {
        std::fprintf(stderr,
                     "usage: %s COUNTRIES_TSV OUT_DIR MANIFEST_PART FLAG_WIDTH FLAG_HEIGHT ICON_SIZE "
                     "[HOME_SCREEN_ICON_SIZE...]\n",
                     argv[0]);
        return 2;
    }
    const std::filesystem::path countries = argv[1];
    const std::filesystem::path out_dir = argv[2];
    const std::filesystem::path manifest_path = argv[3];
    const int flag_width = size_argument(argv[4], "FLAG_WIDTH");
    const int flag_height = size_argument(argv[5], "FLAG_HEIGHT");
    const int icon_size = size_argument(argv[6], "ICON_SIZE");
    std::vector<int> home_screen_sizes;
    // All sizes are parsed before the first directory or picture is made, so a bad argument leaves
    // no output behind.
    for (int i = 7; i < argc; ++i) home_screen_sizes.push_back(size_argument(argv[i], "HOME_SCREEN_ICON_SIZE"));

    std::ifstream in(countries);
    if (!in) throw std::runtime_error("cannot read " + countries.string());
    std::filesystem::create_directories(out_dir / "flags");

    // Collected in memory and written at the very end, so a run that fails on some flag does not
    // touch the manifest file.
    std::ostringstream manifest;
    std::string text;
    int line_number = 0;
    int next_code = 0;
    while (std::getline(in, text)) {
        ++line_number;
        // getline removes only the newline. With Windows line ends the carriage return would
        // otherwise stay attached to the last column.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        const std::string where = countries.filename().string() + ":" + std::to_string(line_number);
        const std::vector<std::string> fields = split(text, '\t');
        if (fields.size() != 4) {
            throw std::runtime_error(where + ": expected 4 tab-separated columns (code, name, spoken, flag), found " +
                                     std::to_string(fields.size()));
        }
        // Compared as text, so codes must count up from 0 without gaps, repeats or leading zeros:
        // "07" is refused where 7 is expected. This ties each picture's number to its row.
        if (fields[0] != std::to_string(next_code)) {
            throw std::runtime_error(where + ": code '" + fields[0] + "' out of order, expected " +
                                     std::to_string(next_code));
        }
        const Picture flag = draw_flag(fields[3], flag_width, flag_height, where);
        char name[32];
        std::snprintf(name, sizeof name, "flag_%02d.png", next_code);
        write_rgba_png(out_dir / "flags" / name, flag);
        manifest << "flags/" << name << "\tflag\t-\n";
        ++next_code;
    }
    if (next_code == 0) throw std::runtime_error(countries.string() + " lists no countries");

    write_rgba_png(out_dir / "icon.png", draw_icon(icon_size));
    manifest << "icon.png\ticon\t-\n";
    // The web page's home-screen icons, drawn at their own sizes rather than scaled.
    for (const int size : home_screen_sizes) {
        const std::string name = "web/icon_" + std::to_string(size) + ".png";
        // Inside the loop so that the directory appears only when such sizes were asked for;
        // creating it again does nothing.
        std::filesystem::create_directories(out_dir / "web");
        write_rgba_png(out_dir / name, draw_icon(size));
        manifest << name << "\ticon\t-\n";
    }

    std::ofstream part(manifest_path);
    part << manifest.str();
    // Also catches a file that could not be opened, since the write above then leaves the stream
    // in a failed state.
    if (!part) throw std::runtime_error("cannot write " + manifest_path.string());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flaggen: error: %s\n", e.what());
        return 1;
    }
}
