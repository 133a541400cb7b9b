// Draws the store's cosmetic items from their catalogues: the weathers' sky panoramas, the
// stadiums' court and stands, the rackets' frames and the balls. Runs at build time on the host:
//   deuce_cosmeticgen DATA_DIR OUT_DIR COURT_WIDTH COURT_LENGTH
// reads DATA_DIR/{weathers,stadiums,rackets,balls}.tsv and writes OUT_DIR/textures/*.jpg.
// COURT_WIDTH and COURT_LENGTH (metres) are the size of the ground plane
// the court texture covers; the court's lines sit at their real places on it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "paint.h"

namespace {

using paint::Colour;
using paint::kPi;
using paint::Picture;

// Sizes keep every scene load quick: all ten skies load with a match or the store.
constexpr int kSkyWidth = 768;
constexpr int kSkyHeight = 384;
constexpr int kCourtPixelsPerMetre = 16;
constexpr int kStandsWidth = 512;
constexpr int kStandsHeight = 256;
constexpr int kRacketWidth = 256;
constexpr int kRacketHeight = 64;
constexpr int kBallWidth = 256;
constexpr int kBallHeight = 128;

struct Dir {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

double dot(const Dir& a, const Dir& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Azimuth 0 looks toward +z, 90 toward +x; elevation up from the horizon (degrees).
Dir direction(double azimuth_deg, double elevation_deg) {
    const double az = azimuth_deg * kPi / 180.0;
    const double el = elevation_deg * kPi / 180.0;
    return Dir{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
}

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// ---- sky ---------------------------------------------------------------------------------------

struct Weather {
    Colour zenith;
    Colour horizon;
    Colour ground;
    double sun_elevation = 0.0;
    double sun_azimuth = 0.0;
    Colour sun;
    double sun_size = 0.0;
    double cloud_cover = 0.0;
    Colour cloud;
    double stars = 0.0;
    double glow = 0.0;
};

Weather read_weather(const paint::Row& row) {
    const std::vector<std::string>& f = row.fields;
    Weather w;
    w.zenith = paint::parse_colour(f[2], row.where);
    w.horizon = paint::parse_colour(f[3], row.where);
    w.ground = paint::parse_colour(f[4], row.where);
    w.sun_elevation = paint::parse_number(f[5], -90.0, 90.0, row.where);
    w.sun_azimuth = paint::parse_number(f[6], -360.0, 360.0, row.where);
    w.sun = paint::parse_colour(f[7], row.where);
    w.sun_size = paint::parse_number(f[8], 0.0, 20.0, row.where);
    w.cloud_cover = paint::parse_number(f[9], 0.0, 1.0, row.where);
    w.cloud = paint::parse_colour(f[10], row.where);
    w.stars = paint::parse_number(f[11], 0.0, 1.0, row.where);
    w.glow = paint::parse_number(f[12], 0.0, 1.0, row.where);
    return w;
}

// An equirectangular panorama: x runs once round the horizon (the middle column looks toward +z,
// three quarters across toward +x), the top row is straight up and the bottom row straight down.
Picture draw_sky(const Weather& w, int seed) {
    Picture sky(kSkyWidth, kSkyHeight);
    const Dir sun = direction(w.sun_azimuth, w.sun_elevation);
    const bool has_sun = w.sun_elevation > -5.0 && w.sun_size > 0.0;
    for (int y = 0; y < kSkyHeight; ++y) {
        const double elevation = 90.0 - (y + 0.5) * 180.0 / kSkyHeight;
        const double sin_el = std::sin(elevation * kPi / 180.0);
        for (int x = 0; x < kSkyWidth; ++x) {
            const double azimuth = ((x + 0.5) / kSkyWidth - 0.5) * 360.0;
            const Dir d = direction(azimuth, elevation);
            Colour c;
            if (sin_el >= 0.0) {
                c = paint::mix(w.horizon, w.zenith, std::pow(sin_el, 0.45));
            } else {
                c = paint::mix(w.horizon, w.ground, paint::smoothstep(0.0, 0.08, -sin_el));
            }
            // Floodlight haze low over the stands.
            if (w.glow > 0.0 && elevation > -5.0) {
                const double haze = w.glow * 0.45 * std::exp(-std::max(0.0, elevation) / 7.0);
                c = paint::mix(c, Colour{0.85f, 0.88f, 0.95f, 1.0f}, haze);
            }
            // Stars, thinning toward the horizon.
            if (w.stars > 0.0 && elevation > 4.0) {
                const double h = paint::hash01(x, y, seed + 7);
                if (h < w.stars * 0.0045) {
                    const double bright =
                        (0.45 + 0.55 * paint::hash01(x, y, seed + 9)) * paint::smoothstep(4.0, 25.0, elevation);
                    c = paint::mix(c, Colour{0.95f, 0.96f, 1.0f, 1.0f}, bright);
                }
            }
            double sun_angle = 180.0;
            if (has_sun) {
                sun_angle = std::acos(std::clamp(dot(d, sun), -1.0, 1.0)) * 180.0 / kPi;
                const bool night = w.stars > 0.5;
                const double halo = night ? 0.12 * std::exp(-sun_angle / 4.0)
                                          : (0.55 * std::exp(-sun_angle / 6.0) + 0.22 * std::exp(-sun_angle / 30.0)) *
                                                (1.0 - 0.75 * w.cloud_cover);
                c = paint::mix(c, w.sun, halo);
                const double disc = paint::coverage(sun_angle - w.sun_size, 0.35);
                if (elevation > -0.5) c = paint::mix(c, w.sun, disc * (1.0 - 0.9 * w.cloud_cover));
            }
            // Clouds on a flat layer overhead, fading into the distance.
            if (w.cloud_cover > 0.0 && elevation > 0.0) {
                const double k = 1.0 / (d.y + 0.06);
                const double px = d.x * k * 1.6;
                const double pz = d.z * k * 1.6;
                const double n = paint::fractal_noise(px + 17.0, pz + 5.0, seed, 6);
                const double threshold = 0.62 - 0.34 * w.cloud_cover;
                double density = paint::smoothstep(threshold, threshold + 0.16, n);
                density *= paint::smoothstep(0.0, 6.0, elevation) * (0.35 + 0.65 * w.cloud_cover);
                if (w.cloud_cover > 0.8) density = std::max(density, 0.65 * w.cloud_cover);
                const double shade = 0.82 + 0.3 * paint::fractal_noise(px * 2.0 + 3.0, pz * 2.0, seed + 50, 4);
                Colour cloud = paint::scaled(w.cloud, std::min(1.1, shade));
                if (has_sun && sun_angle < 25.0) cloud = paint::mix(cloud, w.sun, 0.4 * (1.0 - sun_angle / 25.0));
                c = paint::mix(c, cloud, density);
            }
            c.a = 1.0f;
            sky.at(x, y) = c;
        }
    }
    return sky;
}

// ---- court -------------------------------------------------------------------------------------

struct Stadium {
    std::string surface;
    Colour inner;
    Colour outer;
    Colour line;
    Colour seat;
    Colour step;
    double crowd = 0.0;
    double shirt_hue = 0.0;
    bool roof = false;
};

Stadium read_stadium(const paint::Row& row) {
    const std::vector<std::string>& f = row.fields;
    Stadium s;
    s.surface = f[2];
    if (s.surface != "grass" && s.surface != "clay" && s.surface != "hard" && s.surface != "carpet")
        throw std::runtime_error(row.where + ": surface '" + s.surface + "' is not grass, clay, hard or carpet");
    s.inner = paint::parse_colour(f[3], row.where);
    s.outer = paint::parse_colour(f[4], row.where);
    s.line = paint::parse_colour(f[5], row.where);
    s.seat = paint::parse_colour(f[6], row.where);
    s.step = paint::parse_colour(f[7], row.where);
    s.crowd = paint::parse_number(f[8], 0.0, 1.0, row.where);
    s.shirt_hue = paint::parse_number(f[9], 0.0, 360.0, row.where);
    s.roof = paint::parse_number(f[10], 0.0, 1.0, row.where) >= 0.5;
    return s;
}

// Distance (metres, negative inside) from a point to the court's painted lines, which are symmetric
// in x and z about the centre of the court. Lines are drawn at least `min_half` metres either side of
// their middle, so that a line narrower than the texture's pixels still shows solid.
double line_distance(double x, double z, double min_half) {
    const double ax = std::fabs(x);
    const double az = std::fabs(z);
    const double half_length = 23.77 / 2.0;
    const double singles = 8.23 / 2.0;
    const double doubles = 10.97 / 2.0;
    const double service = 6.40;
    const double thin = std::max(0.025, min_half);  // half of a 5 cm line
    double d = 1e9;
    // Baselines are 10 cm wide, drawn inward from the court's length.
    const double base = std::max(0.05, min_half);
    if (ax <= doubles + thin) d = std::min(d, std::fabs(az - (half_length - 0.05)) - base);
    // Singles and doubles sidelines.
    if (az <= half_length) {
        d = std::min(d, std::fabs(ax - singles) - thin);
        d = std::min(d, std::fabs(ax - doubles) - thin);
    }
    // Service lines and the centre service line.
    if (ax <= singles) d = std::min(d, std::fabs(az - service) - thin);
    if (az <= service) d = std::min(d, ax - thin);
    // Centre marks on the baselines, 10 cm long.
    if (az >= half_length - 0.10 && az <= half_length) d = std::min(d, ax - thin);
    return d;
}

Picture draw_court(const Stadium& s, double width_m, double length_m, int seed) {
    const int w = static_cast<int>(std::lround(width_m * kCourtPixelsPerMetre));
    const int h = static_cast<int>(std::lround(length_m * kCourtPixelsPerMetre));
    Picture court(w, h);
    const double pixel = 1.0 / kCourtPixelsPerMetre;
    const double half_length = 23.77 / 2.0;
    const double doubles = 10.97 / 2.0;
    for (int py = 0; py < h; ++py) {
        const double z = (py + 0.5) * pixel - length_m / 2.0;
        for (int px = 0; px < w; ++px) {
            const double x = (px + 0.5) * pixel - width_m / 2.0;
            const bool inside = std::fabs(x) <= doubles && std::fabs(z) <= half_length;
            Colour c = inside ? s.inner : s.outer;
            const double fine = paint::hash01(px, py, seed);
            const double grain = paint::fractal_noise(x * 1.5, z * 1.5, seed + 3, 4);
            if (s.surface == "grass") {
                // Mowing stripes across the court, and wear behind the baselines.
                const int band = static_cast<int>(std::floor((z + length_m) / 1.5));
                c = paint::scaled(c, band % 2 == 0 ? 1.06 : 0.94);
                c = paint::scaled(c, 0.9 + 0.2 * grain + 0.06 * (fine - 0.5));
                const double wear_z = std::fabs(std::fabs(z) - (half_length + 0.8));
                const double wear = std::exp(-(x * x) / 6.0 - wear_z * wear_z / 3.0) * (0.4 + 0.6 * grain);
                c = paint::mix(c, Colour{0.62f, 0.55f, 0.36f, 1.0f}, 0.65 * wear);
            } else if (s.surface == "clay") {
                const double sweep = paint::fractal_noise(x * 0.4, z * 3.0, seed + 11, 3);
                c = paint::scaled(c, 0.88 + 0.16 * grain + 0.1 * (sweep - 0.5) + 0.1 * (fine - 0.5));
            } else if (s.surface == "hard") {
                c = paint::scaled(c, 0.96 + 0.06 * grain + 0.05 * (fine - 0.5));
            } else {
                // Woven carpet.
                const double weave = ((px + py) % 4 < 2) ? 1.03 : 0.97;
                c = paint::scaled(c, weave * (0.97 + 0.05 * grain));
            }
            // The lines, antialiased over four samples a pixel and never thinner than a pixel and a half.
            const double min_half = pixel * 0.75;
            double cover = 0.0;
            for (int sy = 0; sy < 2; ++sy) {
                for (int sx = 0; sx < 2; ++sx) {
                    const double d =
                        line_distance(x + (sx - 0.5) * pixel * 0.5, z + (sy - 0.5) * pixel * 0.5, min_half);
                    cover += d <= 0.0 ? 0.25 : 0.0;
                }
            }
            c = paint::mix(c, s.line, cover * (0.92 + 0.08 * fine));
            c.a = 1.0f;
            court.at(px, py) = c;
        }
    }
    return court;
}

// ---- stands ------------------------------------------------------------------------------------

Colour from_hsv(double hue, double sat, double val) {
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    const double p = val * (1.0 - sat);
    const double q = val * (1.0 - sat * f);
    const double t = val * (1.0 - sat * (1.0 - f));
    double r = val, g = t, b = p;
    switch (sector) {
        case 0:
            r = val;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = val;
            b = p;
            break;
        case 2:
            r = p;
            g = val;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = val;
            break;
        case 4:
            r = t;
            g = p;
            b = val;
            break;
        default:
            r = val;
            g = p;
            b = q;
            break;
    }
    return Colour{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f};
}

// Rows of seats with spectators; repeats seamlessly left to right. The top row is the back of the stand.
Picture draw_stands(const Stadium& s, int seed) {
    constexpr int kRows = 8;
    constexpr int kSeats = 32;
    Picture stands(kStandsWidth, kStandsHeight);
    const double row_h = static_cast<double>(kStandsHeight) / kRows;
    const double seat_w = static_cast<double>(kStandsWidth) / kSeats;
    const Colour skins[4] = {
        {0.96f, 0.8f, 0.66f, 1.0f}, {0.84f, 0.64f, 0.48f, 1.0f}, {0.6f, 0.42f, 0.3f, 1.0f}, {0.38f, 0.26f, 0.2f, 1.0f}};
    for (int y = 0; y < kStandsHeight; ++y) {
        const int row = static_cast<int>(y / row_h);
        const double ry = (y + 0.5 - row * row_h) / row_h;  // 0 top of the row .. 1 bottom
        for (int x = 0; x < kStandsWidth; ++x) {
            const int seat = static_cast<int>(x / seat_w);
            const double rx = (x + 0.5 - seat * seat_w) / seat_w;  // 0..1 across the seat
            // The concrete step, darker at its front edge.
            Colour c = paint::scaled(s.step, ry > 0.82 ? 0.72 : 0.95 + 0.05 * paint::hash01(x, y, seed));
            // The seat back.
            const double back = std::max(std::fabs(rx - 0.5) - 0.38, std::fabs(ry - 0.55) - 0.22);
            c = paint::mix(c, paint::scaled(s.seat, 0.9 + 0.2 * (1.0 - ry)), paint::coverage(back * seat_w, 1.0));
            const bool taken = paint::hash01(seat, row, seed + 21) < s.crowd;
            if (taken) {
                const double hue = s.shirt_hue + (paint::hash01(seat, row, seed + 22) - 0.5) * 140.0;
                const bool plain = paint::hash01(seat, row, seed + 25) < 0.3;
                const Colour shirt = plain ? from_hsv(0.0, 0.0, 0.3 + 0.65 * paint::hash01(seat, row, seed + 26))
                                           : from_hsv(hue, 0.45 + 0.45 * paint::hash01(seat, row, seed + 23),
                                                      0.45 + 0.5 * paint::hash01(seat, row, seed + 24));
                const Colour skin = skins[static_cast<int>(paint::hash01(seat, row, seed + 27) * 4.0) % 4];
                const double lean = (paint::hash01(seat, row, seed + 28) - 0.5) * 0.16;
                // Shoulders and body.
                const double bx = std::fabs(rx - 0.5 - lean) - 0.36;
                const double by = std::fabs(ry - 0.72) - 0.22;
                const double body = std::max(bx, by);
                c = paint::mix(c, shirt, paint::coverage(body * seat_w, 1.0));
                // Head.
                const double hx = (rx - 0.5 - lean) * seat_w;
                const double hy = (ry - 0.33) * row_h;
                const double head = std::sqrt(hx * hx + hy * hy) - seat_w * 0.2;
                c = paint::mix(c, skin, paint::coverage(head, 1.0));
            }
            if (s.roof) c = paint::scaled(c, 0.45 + 0.55 * paint::smoothstep(0.0, 0.6, (y + 0.5) / kStandsHeight));
            c.a = 1.0f;
            stands.at(x, y) = c;
        }
    }
    return stands;
}

// ---- racket ------------------------------------------------------------------------------------

// The frame's paint for a torus head: x runs once round the head from its tip (both edges) to the
// throat (the middle column), y round the tube from one face through the outer rim to the other face.
struct Racket {
    Colour frame;
    Colour accent;
    Colour stripe;
    Colour grip;
};

Racket read_racket(const paint::Row& row) {
    return Racket{paint::parse_colour(row.fields[2], row.where), paint::parse_colour(row.fields[3], row.where),
                  paint::parse_colour(row.fields[4], row.where), paint::parse_colour(row.fields[5], row.where)};
}

Picture draw_racket(const Racket& r, int seed) {
    const Colour& frame = r.frame;
    const Colour& accent = r.accent;
    const Colour& stripe = r.stripe;
    const Colour& grip = r.grip;
    Picture racket(kRacketWidth, kRacketHeight);
    for (int y = 0; y < kRacketHeight; ++y) {
        const double v = (y + 0.5) / kRacketHeight;
        // Distance round the tube from the nearer face (0 on a face, 0.25 on the rims).
        const double face = std::min({v, std::fabs(v - 0.5), 1.0 - v});
        for (int x = 0; x < kRacketWidth; ++x) {
            const double u = (x + 0.5) / kRacketWidth;
            const double from_throat = std::fabs(u - 0.5);  // 0 at the throat, 0.5 at the tip
            Colour c = paint::scaled(frame, 0.96 + 0.04 * paint::hash01(x, y, seed));
            // Accent sweeping up each side of the head from the throat.
            c = paint::mix(c, accent, paint::smoothstep(0.2, 0.08, from_throat));
            // A pin stripe along each face.
            c = paint::mix(c, stripe, paint::coverage((face - 0.035) * kRacketHeight, 1.0));
            // The maker's block at the tip, and grip-coloured collars at the throat.
            if (from_throat > 0.46 && face < 0.12) c = paint::mix(c, accent, 0.85);
            if (from_throat < 0.02) c = grip;
            c.a = 1.0f;
            racket.at(x, y) = c;
        }
    }
    return racket;
}

// ---- ball --------------------------------------------------------------------------------------

// An equirectangular wrap for a sphere (x round the equator, the top row at the north pole) with
// the seam of a tennis ball: the curve (a cos t + b cos 3t, a sin t - b sin 3t, 2 sqrt(ab) sin 2t).
struct Ball {
    Colour felt;
    Colour seam;
    double fuzz = 0.0;
};

Ball read_ball(const paint::Row& row) {
    return Ball{paint::parse_colour(row.fields[2], row.where), paint::parse_colour(row.fields[3], row.where),
                paint::parse_number(row.fields[4], 0.0, 1.0, row.where)};
}

Picture draw_ball(const Ball& item, int seed) {
    const Colour& felt = item.felt;
    const Colour& seam = item.seam;
    const double fuzz = item.fuzz;
    constexpr int kSeamSamples = 720;
    const double a = 0.7;
    const double b = 0.3;
    std::vector<Dir> curve;
    curve.reserve(kSeamSamples);
    for (int i = 0; i < kSeamSamples; ++i) {
        const double t = 2.0 * kPi * i / kSeamSamples;
        // The formula's third axis is the ball's vertical.
        curve.push_back(Dir{a * std::cos(t) + b * std::cos(3.0 * t), 2.0 * std::sqrt(a * b) * std::sin(2.0 * t),
                            a * std::sin(t) - b * std::sin(3.0 * t)});
    }
    Picture ball(kBallWidth, kBallHeight);
    const double seam_half = 0.035;  // radians
    for (int y = 0; y < kBallHeight; ++y) {
        const double lat = kPi / 2.0 - (y + 0.5) * kPi / kBallHeight;
        for (int x = 0; x < kBallWidth; ++x) {
            const double lon = (x + 0.5) * 2.0 * kPi / kBallWidth;
            const Dir d{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            double best = -1.0;
            for (const Dir& p : curve) best = std::max(best, dot(d, p));
            const double angle = std::acos(std::clamp(best, -1.0, 1.0));
            const double n = paint::fractal_noise(x / 8.0, y / 8.0, seed, 3, kBallWidth / 8);
            Colour c =
                paint::scaled(felt, 1.0 + fuzz * 0.18 * (n - 0.5) + fuzz * 0.06 * (paint::hash01(x, y, seed) - 0.5));
            // The groove either side of the seam is a little darker.
            c = paint::scaled(c, 1.0 - 0.12 * paint::smoothstep(seam_half * 2.5, seam_half, angle));
            const double pixel = 2.0 * kPi / kBallWidth;
            c = paint::mix(c, seam, paint::coverage(angle - seam_half, pixel));
            c.a = 1.0f;
            ball.at(x, y) = c;
        }
    }
    return ball;
}

// ---- main --------------------------------------------------------------------------------------

int run(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR COURT_WIDTH COURT_LENGTH JPEG_QUALITY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const std::filesystem::path out = argv[2];
    const double court_width = paint::parse_number(argv[3], 11.0, 60.0, "COURT_WIDTH");
    const double court_length = paint::parse_number(argv[4], 24.0, 80.0, "COURT_LENGTH");
    const int quality = static_cast<int>(paint::parse_number(argv[5], 50.0, 100.0, "JPEG_QUALITY"));
    const std::filesystem::path textures = out / "textures";
    // The PNG textures of earlier builds would otherwise ride along in the web build's package.
    if (std::filesystem::is_directory(textures))
        for (const auto& entry : std::filesystem::directory_iterator(textures))
            if (entry.path().extension() == ".png") std::filesystem::remove(entry.path());

    // Every catalogue is read and checked before anything is drawn: a bad row costs no half-made set.
    std::vector<Weather> weathers;
    for (const paint::Row& row : paint::read_catalogue(data / "weathers.tsv", 13))
        weathers.push_back(read_weather(row));
    std::vector<Stadium> stadiums;
    for (const paint::Row& row : paint::read_catalogue(data / "stadiums.tsv", 11))
        stadiums.push_back(read_stadium(row));
    std::vector<Racket> rackets;
    for (const paint::Row& row : paint::read_catalogue(data / "rackets.tsv", 6)) rackets.push_back(read_racket(row));
    std::vector<Ball> balls;
    for (const paint::Row& row : paint::read_catalogue(data / "balls.tsv", 5)) balls.push_back(read_ball(row));

    for (size_t i = 0; i < weathers.size(); ++i) {
        const int n = static_cast<int>(i);
        paint::write_jpg(textures / ("sky_" + two_digits(n) + ".jpg"), draw_sky(weathers[i], 100 + n), quality);
    }
    for (size_t i = 0; i < stadiums.size(); ++i) {
        const int n = static_cast<int>(i);
        paint::write_jpg(textures / ("court_" + two_digits(n) + ".jpg"),
                         draw_court(stadiums[i], court_width, court_length, 200 + n), quality);
        paint::write_jpg(textures / ("stands_" + two_digits(n) + ".jpg"), draw_stands(stadiums[i], 300 + n), quality);
    }
    for (size_t i = 0; i < rackets.size(); ++i) {
        const int n = static_cast<int>(i);
        paint::write_jpg(textures / ("racket_" + two_digits(n) + ".jpg"), draw_racket(rackets[i], 400 + n), quality);
    }
    for (size_t i = 0; i < balls.size(); ++i) {
        const int n = static_cast<int>(i);
        paint::write_jpg(textures / ("ball_" + two_digits(n) + ".jpg"), draw_ball(balls[i], 500 + n), quality);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cosmeticgen: error: %s\n", e.what());
        return 1;
    }
}
