#include "person/court_view.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace deuce {

namespace {

// A tennis court's singles lines, as anyone who plays knows them: 8.23 m by 23.77 m.
constexpr float half_width = 4.115f;
constexpr float half_length = 11.885f;

// Solves the 8 x 8 system a x = b in place (partial pivoting); false when it is singular.
bool solve8(double a[8][9]) {
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-12) return false;
        if (pivot != c)
            for (int k = 0; k < 9; ++k) std::swap(a[c][k], a[pivot][k]);
        for (int r = 0; r < 8; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 8; ++r) a[r][8] /= a[r][r];
    return true;
}

}  // namespace

bool Court_View::read(const std::array<glm::vec2, 4>& corners, glm::vec2 screen) {
    valid_ = false;
    const double ground[4][2] = {
        {-half_width, -half_length}, {half_width, -half_length}, {half_width, half_length}, {-half_width, half_length}};
    centre_ = screen * 0.5f;
    // The homography from the court (x, z) to pixels about the screen's centre: u = (h0 x + h1 z +
    // h2) / (h6 x + h7 z + 1), v likewise with h3..h5.
    double a[8][9] = {};
    for (int i = 0; i < 4; ++i) {
        const double x = ground[i][0], z = ground[i][1];
        const double u = corners[static_cast<std::size_t>(i)].x - centre_.x;
        const double v = corners[static_cast<std::size_t>(i)].y - centre_.y;
        double* ru = a[2 * i];
        double* rv = a[2 * i + 1];
        ru[0] = x, ru[1] = z, ru[2] = 1, ru[6] = -u * x, ru[7] = -u * z, ru[8] = u;
        rv[3] = x, rv[4] = z, rv[5] = 1, rv[6] = -v * x, rv[7] = -v * z, rv[8] = v;
    }
    if (!solve8(a)) return false;
    const double h[9] = {a[0][8], a[1][8], a[2][8], a[3][8], a[4][8], a[5][8], a[6][8], a[7][8], 1.0};
    // Columns: the court's x axis, its z axis and its origin, each as (f X, f Y, Z) of the eye.
    const double a1 = h[0], b1 = h[3], c1 = h[6];
    const double a2 = h[1], b2 = h[4], c2 = h[7];
    // Both axes are a metre long: that fixes the focal length. When they look alike (the picture
    // squarely from above) the axes' right angle does instead.
    double f2 = 0.0;
    if (std::fabs(c1 * c1 - c2 * c2) > 1e-12) f2 = ((a2 * a2 + b2 * b2) - (a1 * a1 + b1 * b1)) / (c1 * c1 - c2 * c2);
    if (!(f2 > 0.0) && std::fabs(c1 * c2) > 1e-12) f2 = -(a1 * a2 + b1 * b2) / (c1 * c2);
    if (!(f2 > 0.0)) return false;
    const double f = std::sqrt(f2);
    glm::dvec3 x_axis(a1 / f, b1 / f, c1);
    glm::dvec3 z_axis(a2 / f, b2 / f, c2);
    glm::dvec3 origin(h[2] / f, h[5] / f, h[8]);
    double scale = 1.0 / glm::length(x_axis);
    if (origin.z * scale < 0.0) scale = -scale;  // the court lies in front of the eye
    x_axis *= scale;
    z_axis *= scale;
    origin *= scale;
    z_axis = glm::normalize(z_axis - glm::dot(z_axis, x_axis) * x_axis);
    // The ground alone cannot tell an eye above it from its mirror image below: it is above.
    glm::dvec3 up = glm::cross(z_axis, x_axis);
    if (glm::dot(up, origin) > 0.0) up = -up;
    focal_ = static_cast<float>(f);
    rx_ = glm::vec3(x_axis);
    ry_ = glm::vec3(up);
    rz_ = glm::vec3(z_axis);
    t_ = glm::vec3(origin);
    eye_ = -glm::vec3(glm::dot(rx_, t_), glm::dot(ry_, t_), glm::dot(rz_, t_));
    valid_ = std::isfinite(focal_) && std::isfinite(eye_.x) && std::isfinite(eye_.y) && std::isfinite(eye_.z);
    return valid_;
}

glm::vec2 Court_View::to_screen(glm::vec3 w) const {
    const glm::vec3 e = w.x * rx_ + w.y * ry_ + w.z * rz_ + t_;
    const float z = e.z > 1e-4f ? e.z : 1e-4f;
    return centre_ + glm::vec2(e.x, e.y) * (focal_ / z);
}

float Court_View::pixels_per_metre(glm::vec3 w) const {
    const glm::vec3 e = w.x * rx_ + w.y * ry_ + w.z * rz_ + t_;
    return focal_ / (e.z > 1e-4f ? e.z : 1e-4f);
}

bool Court_View::on_plane(glm::vec2 pixel, float height, glm::vec3& out) const {
    const glm::vec3 d_eye((pixel.x - centre_.x) / focal_, (pixel.y - centre_.y) / focal_, 1.0f);
    const glm::vec3 d(glm::dot(rx_, d_eye), glm::dot(ry_, d_eye), glm::dot(rz_, d_eye));
    if (std::fabs(d.y) < 1e-6f) return false;
    const float t = (height - eye_.y) / d.y;
    if (t <= 0.0f) return false;
    out = eye_ + d * t;
    return true;
}

float Court_View::height_over(glm::vec2 pixel, glm::vec3 ground) const {
    const glm::vec3 d_eye((pixel.x - centre_.x) / focal_, (pixel.y - centre_.y) / focal_, 1.0f);
    const glm::vec3 d(glm::dot(rx_, d_eye), glm::dot(ry_, d_eye), glm::dot(rz_, d_eye));
    // Where the ray passes over the ground point, seen from above.
    const glm::vec2 dh(d.x, d.z);
    const glm::vec2 to(ground.x - eye_.x, ground.z - eye_.z);
    const float dd = glm::dot(dh, dh);
    const float t = dd > 1e-8f ? glm::dot(to, dh) / dd : 0.0f;
    return eye_.y + d.y * t - ground.y;
}

}  // namespace deuce
