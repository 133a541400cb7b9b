#include "person/person.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "person/intercept.h"

namespace deuce {

namespace {

// What a person carries in their head about tennis, not read from the game.
constexpr float gravity = 9.81f;
constexpr float baseline_z = -11.885f;       // the near baseline
constexpr float service_line_z = -6.40f;     // the near service line
constexpr float home_z = baseline_z + 0.3f;  // a step inside the baseline
// Where a player would think of standing at most: well behind the baseline to a little past the
// service line, and a metre or so outside the singles lines.
constexpr float deepest = baseline_z - 1.5f;
constexpr float closest = service_line_z + 1.0f;
constexpr float side_limit = 5.1f;
constexpr float reach_ahead = 0.45f;   // the ball is met this far in front of the head
constexpr float sweet_height = 1.15f;  // a comfortable height to meet it
constexpr float serve_gap = 1.3f;      // waits this far beside its bouncing serve
constexpr int fit_samples = 10;
// How a far, small thing is misjudged: pixels of error for a thing this many pixels across.
constexpr float sight_floor = 0.3f;
constexpr float sight_per_size = 8.0f;
constexpr float sight_memory = 0.1f;  // seconds an eye's error lasts

glm::vec2 xz(glm::vec3 v) { return glm::vec2(v.x, v.z); }

}  // namespace

glm::vec2 Person::Blur::seen(glm::vec2 at, float size, float dt, Chance& chance, float steadiness) {
    const float sigma = steadiness * (sight_floor + sight_per_size / std::max(size, 1.0f));
    const float keep = std::exp(-dt / sight_memory);
    const float fresh = std::sqrt(std::max(0.0f, 1.0f - keep * keep));
    error = keep * error + fresh * sigma * glm::vec2(chance.gauss(), chance.gauss());
    return glm::vec2(std::round(at.x), std::round(at.y)) + error;
}

Person::Person(const Person_Settings& settings) : settings_(settings), chance_(settings.seed ^ 0x4b1d5eedULL) {
    // Skill 0 is someone who has just picked the phone up, not someone who cannot play at all, and 1
    // a practised player, not a machine: every effect below is drawn from this narrower band.
    ability_ = 0.4f + 0.4f * std::clamp(settings.skill, 0.0f, 1.0f);
    settings_.reaction_ms = std::max(settings_.reaction_ms, 0.0f);
}

void Person::forget() {
    court_since_ = now_;
    racket_speed_ = 3.0f;
    count_ = 0;
    newest_ = -1;
    reach_known_ = false;
    plan_ = Plan::Ready;
    serve_moment_ = -1.0;
    swiping_ = false;
    was_coming_ = false;
}

Touch Person::lift() {
    Touch t;
    if (down_) t = Touch{Touch::Kind::Up, finger_};
    down_ = false;
    finger_velocity_ = glm::vec2(0.0f);
    swiping_ = false;
    plan_ = Plan::Ready;
    serve_moment_ = -1.0;
    return t;
}

void Person::perceive(const Sighting& s) {
    Percept p;
    p.time = s.time;
    if (s.court_seen) view_.read(s.court, s.screen);
    if (view_.valid()) {
        const float steadiness = 1.3f - 0.5f * ability_;
        glm::vec3 ground;
        if (s.ball.seen && s.ball_shadow.seen) {
            const glm::vec2 ball = ball_blur_.seen(s.ball.at, s.ball.size, dt_, chance_, steadiness);
            const glm::vec2 shadow = shadow_blur_.seen(s.ball_shadow.at, s.ball_shadow.size, dt_, chance_, steadiness);
            if (view_.on_plane(shadow, 0.0f, ground)) {
                p.ball = true;
                p.ball_at = glm::vec3(ground.x, std::max(0.0f, view_.height_over(ball, ground)), ground.z);
            }
        }
        if (s.own_shadow.seen) {
            const glm::vec2 under = own_blur_.seen(s.own_shadow.at, s.own_shadow.size, dt_, chance_, steadiness);
            if (view_.on_plane(under, 0.0f, ground)) {
                p.own = true;
                p.own_at = xz(ground);
            }
        }
        if (s.own_head.seen) p.head_pixels = head_blur_.seen(s.own_head.at, s.own_head.size, dt_, chance_, steadiness);
        if (s.opponent_shadow.seen) {
            const glm::vec2 under =
                opponent_blur_.seen(s.opponent_shadow.at, s.opponent_shadow.size, dt_, chance_, steadiness);
            if (view_.on_plane(under, 0.0f, ground)) p.opponent = xz(ground);
        }
    }
    newest_ = (newest_ + 1) % memory;
    percepts_[static_cast<std::size_t>(newest_)] = p;
    count_ = std::min(count_ + 1, memory);
    learn_racket(s);
}

// The racket as the finger drives it: its height, its speed, how far it goes and where the finger
// must be for the head to show at a place.
void Person::learn_racket(const Sighting& s) {
    const Percept& now = percepts_[static_cast<std::size_t>(newest_)];
    // The eye jumped between two frames: a cut to another view.
    if (glm::length(view_.eye() - last_eye_) > 0.5f) drag_in_view_ = false;
    last_eye_ = view_.eye();
    if (!now.own || !s.own_head.seen) return;
    // The first moments of a court are the scene settling, not the racket moving.
    if (now.time - court_since_ < 1.0) return;
    if (!reach_known_) {
        reach_near_ = reach_far_ = now.own_at.y;
        reach_known_ = true;
    }
    reach_near_ = std::min(reach_near_, now.own_at.y);
    reach_far_ = std::max(reach_far_, now.own_at.y);
    const float h = view_.height_over(now.head_pixels, glm::vec3(now.own_at.x, 0.0f, now.own_at.y));
    if (h > 0.0f && h < 3.0f) {
        head_samples_ = std::min(head_samples_ + 1, 200);
        head_height_ += (h - head_height_) / static_cast<float>(head_samples_);
    }
    const Percept* before = seen_at(now.time - 0.1);
    if (before && before->own && now.time - before->time > 0.05) {
        const float v = glm::length(now.own_at - before->own_at) / static_cast<float>(now.time - before->time);
        // The fastest it has been seen to go, forgotten slowly; a jump (the racket put back home)
        // is no hand's doing.
        if (v < 12.0f) racket_speed_ = std::max(racket_speed_ * (1.0f - 0.02f * dt_), v);
    }
    if (!down_ || !drag_in_view_) return;
    const float px = s.screen.y / 720.0f;
    const Percept* earlier = seen_at(now.time - 0.3);
    const bool head_still = earlier && glm::length(earlier->head_pixels - now.head_pixels) <= 2.0f * px;
    // Finger and head both still for a while: the offset between them holds there.
    if (glm::length(finger_ - still_finger_) > 1.5f) {
        still_finger_ = finger_;
        finger_still_since_ = now.time;
    } else if (now.time - finger_still_since_ >= 0.6 && head_still) {
        const glm::vec2 cell_size = s.screen / static_cast<float>(grid);
        const int cx = std::clamp(static_cast<int>(now.head_pixels.x / cell_size.x), 0, grid - 1);
        const int cy = std::clamp(static_cast<int>(now.head_pixels.y / cell_size.y), 0, grid - 1);
        glm::vec2& offset = offsets_[static_cast<std::size_t>(cy * grid + cx)];
        offset += 0.2f * ((finger_ - now.head_pixels) - offset);
    }
    // The finger has come to where the hand sent it, and the head stands still off the place it was
    // meant to show at: the finger is off there by what shows, and the hand corrects what it
    // thought. Without this a wrong idea is never mended where the head does not get to show it.
    // (Past the end of the racket's travel this pushes on to the bound of an offset, which the
    // next aims there mend again.)
    if (!aiming_ || swiping_ || glm::length(finger_ - aimed_finger_) > 6.0f * px) {
        settled_since_ = now.time;
        return;
    }
    const glm::vec2 miss = now.head_pixels - aimed_;
    if (now.time - settled_since_ < 0.3 || !head_still || glm::length(miss) < 3.0f * px) return;
    learn_offset(aimed_, -0.08f * miss);
}

// Moves the learnt offsets about this point of the screen, each by its share of the blend.
void Person::learn_offset(glm::vec2 at, glm::vec2 change) {
    const glm::vec2 cell = screen_ / static_cast<float>(grid);
    const float gx = std::clamp(at.x / cell.x - 0.5f, 0.0f, static_cast<float>(grid - 1));
    const float gy = std::clamp(at.y / cell.y - 0.5f, 0.0f, static_cast<float>(grid - 1));
    const int x0 = std::min(static_cast<int>(gx), grid - 2), y0 = std::min(static_cast<int>(gy), grid - 2);
    const float fx = gx - static_cast<float>(x0), fy = gy - static_cast<float>(y0);
    const float most = 0.15f * screen_.y;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            glm::vec2& offset = offsets_[static_cast<std::size_t>((y0 + j) * grid + x0 + i)];
            offset += w * change;
            if (glm::length(offset) > most) offset *= most / glm::length(offset);
        }
}

const Person::Percept* Person::seen_at(double time) const {
    for (int k = 0; k < count_; ++k) {
        const Percept& p = percepts_[static_cast<std::size_t>((newest_ - k + memory) % memory)];
        if (p.time <= time + 1e-9) return &p;
    }
    return nullptr;
}

// A fit over the sightings up to `until`, back to the last bounce, strike or jump: the ball's place
// and speed then. Straight over the court, a parabola in height.
Person::Flight Person::estimate(double until) const {
    Flight f;
    std::array<const Percept*, fit_samples> used{};
    int n = 0;
    const Percept* later = nullptr;
    float later_vy = 0.0f;
    float later_vz = 0.0f;
    for (int k = 0; k < count_ && n < fit_samples; ++k) {
        const Percept& s = percepts_[static_cast<std::size_t>((newest_ - k + memory) % memory)];
        if (s.time > until + 1e-9) continue;
        if (!s.ball) break;
        if (later) {
            const float dt = static_cast<float>(later->time - s.time);
            if (dt <= 0.0f) continue;
            const glm::vec3 d = later->ball_at - s.ball_at;
            if (glm::length(d) > 2.0f) break;  // put somewhere else: a new serve
            const float vy = d.y / dt;
            const float vz = d.z / dt;
            if (n >= 2) {
                // Rising after falling, low down: a bounce lies between. Turned round: a strike.
                if (later_vy > 0.5f && vy < -0.5f && s.ball_at.y < 0.5f) break;
                if (later_vz * vz < 0.0f && std::fabs(later_vz) > 1.0f && std::fabs(vz) > 1.0f) break;
            }
            later_vy = vy;
            later_vz = vz;
        }
        used[static_cast<std::size_t>(n++)] = &s;
        later = &s;
    }
    if (n < 3) return f;
    // Least squares against time since the newest sighting used.
    const double t0 = used[0]->time;
    double st = 0, stt = 0, sx = 0, stx = 0, sz = 0, stz = 0, sy = 0, sty = 0;
    for (int i = 0; i < n; ++i) {
        const Percept& s = *used[static_cast<std::size_t>(i)];
        const double t = s.time - t0;
        const double y = s.ball_at.y + 0.5 * gravity * t * t;  // what is left after gravity
        st += t;
        stt += t * t;
        sx += s.ball_at.x;
        stx += t * s.ball_at.x;
        sz += s.ball_at.z;
        stz += t * s.ball_at.z;
        sy += y;
        sty += t * y;
    }
    const double denom = n * stt - st * st;
    if (std::fabs(denom) < 1e-12) return f;
    auto slope = [&](double s, double ts) { return (n * ts - st * s) / denom; };
    auto intercept_of = [&](double s, double ts) { return (s - slope(s, ts) * st) / n; };
    f.known = true;
    f.time = t0;
    f.at = glm::vec3(static_cast<float>(intercept_of(sx, stx)), static_cast<float>(intercept_of(sy, sty)),
                     static_cast<float>(intercept_of(sz, stz)));
    f.velocity = glm::vec3(static_cast<float>(slope(sx, stx)), static_cast<float>(slope(sy, sty)),
                           static_cast<float>(slope(sz, stz)));
    f.at.y = std::max(f.at.y, 0.0f);
    return f;
}

// A bounce just seen: compares the flight after it with the one before, and keeps a running share.
void Person::learn_bounces(double now) {
    const double seen = now - settings_.reaction_ms / 1000.0;
    const Flight after = estimate(seen);
    if (!after.known || after.velocity.y < 1.0f || after.at.y > 1.2f) return;
    const float up = after.velocity.y;
    const float rise = (up - std::sqrt(std::max(0.0f, up * up - 2.0f * gravity * after.at.y))) / gravity;
    const double bounced = after.time - rise;
    if (bounced <= last_bounce_seen_ + 0.2) return;
    const Flight before = estimate(bounced - 0.03);
    if (!before.known || before.velocity.y > -1.0f) return;
    last_bounce_seen_ = bounced;
    const float fall = std::sqrt(before.velocity.y * before.velocity.y + 2.0f * gravity * before.at.y);
    const float over_before = glm::length(xz(before.velocity));
    const float over_after = glm::length(xz(after.velocity));
    bounce_up_ = 0.7f * bounce_up_ + 0.3f * std::clamp(up / std::max(fall, 0.1f), 0.3f, 1.2f);
    if (over_before > 2.0f)
        bounce_keep_ = 0.7f * bounce_keep_ + 0.3f * std::clamp(over_after / over_before, 0.3f, 1.0f);
}

// Follows the estimated flight ahead to the depths it thinks the racket can stand at, and picks the
// one where the ball comes through at the nicest height soon enough.
Person::Plan_Meeting Person::meet(const Flight& flight, glm::vec2 own, double now) const {
    Plan_Meeting best;
    if (!flight.known || flight.velocity.z > -1.0f) return best;
    const float skill = ability_;
    Flight_Rules rules;
    rules.gravity = gravity;
    rules.radius = 0.0f;
    rules.bounce_up = bounce_up_;
    rules.bounce_keep = bounce_keep_;
    Reach reach;
    // Trusts the racket to go a little past where it has been seen.
    reach.near_z = reach_known_ ? std::max(deepest, reach_near_ - 0.5f) : deepest;
    reach.far_z = reach_known_ ? std::min(closest, reach_far_ + 0.5f) : closest;
    reach.front = reach_ahead;
    const double start = flight.time;
    const float speed = std::max(racket_speed_, 0.5f);
    const Meeting m = intercept(flight.at, flight.velocity, rules, reach, 1.0f / 120.0f, 3.0f, [&](const Meeting& c) {
        const float h = c.ball.y;
        if (h < 0.1f || h > 2.3f || std::fabs(c.ball.x) > side_limit + 0.5f) return -1.0f;
        const double when = start + c.time;
        const float travel = glm::length(glm::vec2(c.ball.x, c.racket_z) - own) / speed;
        const float late = travel - static_cast<float>(when - now) + 0.15f;
        // A practised player picks the height; a new one mostly stays where it stands.
        float cost = skill * std::fabs(h - sweet_height) * 2.0f + (1.2f - skill) * std::fabs(c.racket_z - own.y) +
                     0.15f * std::fabs(c.racket_z - home_z);
        if (c.bounces == 0) cost += 1.0f;  // before the bounce: a volley, harder
        if (late > 0.0f) cost += 3.0f + late * 10.0f;
        return cost;
    });
    if (!m.found) return best;
    best.found = true;
    best.x = m.ball.x;
    best.z = m.racket_z;
    best.height = m.ball.y;
    best.time = start + m.time;
    return best;
}

glm::vec2 Person::finger_for(float x, float z) const {
    const glm::vec2 head = view_.to_screen(glm::vec3(x, head_height_, z));
    // The learnt offset, blended between the centres of the grid's cells.
    const glm::vec2 cell = screen_ / static_cast<float>(grid);
    const float gx = std::clamp(head.x / cell.x - 0.5f, 0.0f, static_cast<float>(grid - 1));
    const float gy = std::clamp(head.y / cell.y - 0.5f, 0.0f, static_cast<float>(grid - 1));
    const int x0 = std::min(static_cast<int>(gx), grid - 2), y0 = std::min(static_cast<int>(gy), grid - 2);
    const float fx = gx - static_cast<float>(x0), fy = gy - static_cast<float>(y0);
    auto at = [&](int i, int j) { return offsets_[static_cast<std::size_t>(j * grid + i)]; };
    const glm::vec2 offset = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                             fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
    const glm::vec2 f = head + offset;
    return glm::vec2(std::clamp(f.x, 2.0f, screen_.x - 2.0f), std::clamp(f.y, 2.0f, screen_.y - 2.0f));
}

glm::vec2 Person::aim_at(float x, float z) {
    aimed_ = view_.to_screen(glm::vec3(x, head_height_, z));
    aimed_finger_ = finger_for(x, z);
    aiming_ = true;
    return aimed_finger_;
}

void Person::new_shot() {
    const float skill = ability_;
    // Each shot it is a little off; now and then, for a new player, a lot.
    aim_error_ = (0.2f + 0.2f * (1.0f - skill)) * chance_.gauss();
    if (chance_.uniform() < 0.01f + 0.05f * (1.0f - skill))
        aim_error_ += (chance_.uniform() < 0.5f ? -1.0f : 1.0f) * 0.9f;
    depth_error_ = (0.1f + 0.3f * (1.0f - skill)) * chance_.gauss();
    flick_ = chance_.uniform() < 0.35f + 0.45f * skill;
    // A gentle flick or a hard one; a gentle one is a little quicker than an easy drag.
    gentle_ = chance_.uniform() < 0.5f;
    flick_speed_ = gentle_ ? chance_.range(0.8f, 1.0f) : (1.4f + 0.8f * skill) * chance_.range(0.9f, 1.1f);
    flick_lead_ = 0.09f + (0.02f + 0.05f * (1.0f - skill)) * chance_.gauss();
    swiping_ = false;
    side_chosen_ = false;
    pressure_ = -1.0f;
}

// A finger moves like a damped spring toward where it is sent, no faster than a hand, and never
// quite still.
Touch Person::move_finger(glm::vec2 target, float speed) {
    const float skill = ability_;
    const float shake = (0.3f + 1.5f * (1.0f - skill)) * screen_.y / 720.0f;
    tremor_ = 0.85f * tremor_ + 0.15f * glm::vec2(chance_.gauss(), chance_.gauss()) * shake * 3.0f;
    if (!down_) {
        // The finger goes down on its racket, as a person picks it up.
        const Percept& p = percepts_[static_cast<std::size_t>(newest_)];
        finger_ = p.head_pixels;
        finger_velocity_ = glm::vec2(0.0f);
        down_ = true;
        drag_in_view_ = true;
        settled_since_ = now_;
        return Touch{Touch::Kind::Down, finger_};
    }
    const float omega = 12.0f + 10.0f * skill;
    const glm::vec2 pull = (target + tremor_ - finger_) * (omega * omega) - finger_velocity_ * (2.0f * omega);
    finger_velocity_ += pull * dt_;
    const float v = glm::length(finger_velocity_);
    if (v > speed) finger_velocity_ *= speed / v;
    finger_ += finger_velocity_ * dt_;
    finger_.x = std::clamp(finger_.x, 1.0f, screen_.x - 1.0f);
    finger_.y = std::clamp(finger_.y, 1.0f, screen_.y - 1.0f);
    return Touch{Touch::Kind::Move, finger_};
}

Touch Person::step(const Sighting& s) {
    if (s.time > now_ && s.time - now_ < 0.25) dt_ = static_cast<float>(s.time - now_);
    now_ = s.time;
    screen_ = s.screen;
    perceive(s);
    learn_bounces(now_);

    aiming_ = false;
    const double seen_time = now_ - settings_.reaction_ms / 1000.0;
    const Percept* sight = seen_at(seen_time);
    if (!sight || !view_.valid()) return Touch{};
    const Flight flight = estimate(seen_time);
    const float skill = ability_;
    const float height = screen_.y;
    // Pixels a second: an easy drag, and a hand in a hurry.
    const float calm = (0.55f + 0.15f * skill) * height;
    const float hurry = (1.0f + 0.5f * skill) * height;

    const bool ball_seen = sight->ball && flight.known;
    const float over_court = ball_seen ? glm::length(xz(flight.velocity)) : 0.0f;
    const bool my_serve = ball_seen && flight.at.z < baseline_z + 2.4f && over_court < 0.8f;
    const bool coming = ball_seen && flight.velocity.z < -1.5f && flight.at.z > deepest;

    if (!sight->ball) {
        // Nothing to play: after a while the finger comes off the screen.
        if (down_ && now_ - idle_since_ > 1.5) return lift();
        if (!down_) return Touch{};
    } else {
        idle_since_ = now_;
    }
    if (!sight->own) return down_ ? Touch{Touch::Kind::Move, finger_} : Touch{};
    if (coming && !was_coming_) new_shot();
    was_coming_ = coming;

    glm::vec2 target = finger_;
    float speed = calm;
    if (my_serve) {
        if (plan_ != Plan::Serve) {
            plan_ = Plan::Serve;
            serve_moment_ = -1.0;
            serve_side_ = flight.at.x >= sight->own_at.x ? 1.0f : -1.0f;
            new_shot();
        }
        const glm::vec2 beside(flight.at.x - serve_side_ * serve_gap, flight.at.z - 0.1f);
        const bool ready = glm::length(sight->own_at - beside) < 0.3f;
        if (serve_moment_ < 0.0 && ready && flight.velocity.y > 0.0f) {
            // The moment to sweep: a practised player just before the top of the bounce, a new one
            // whenever it feels right.
            const float to_top = flight.velocity.y / gravity;
            const float lead = 0.12f + 0.3f * (1.0f - skill) * chance_.range(-1.0f, 1.0f);
            serve_moment_ = flight.time + std::max(0.0f, to_top - lead);
            if (serve_moment_ < now_) serve_moment_ = now_;
        }
        if (serve_moment_ >= 0.0 && now_ >= serve_moment_) {
            // Through the ball and on, fast enough to carry a light flick.
            target = finger_for(flight.at.x + serve_side_ * (serve_gap + aim_error_ * 0.3f), beside.y);
            speed = (0.9f + 0.25f * skill) * height;
            if (now_ - serve_moment_ > 0.7) serve_moment_ = -1.0;  // missed: set up again
        } else {
            target = aim_at(beside.x, beside.y);
        }
    } else if (coming) {
        plan_ = Plan::Return;
        const Plan_Meeting m = meet(flight, sight->own_at, now_);
        if (m.found) {
            // In a hurry the hand lands less exactly.
            const float to_go = static_cast<float>(m.time - now_);
            const float travel = glm::length(glm::vec2(m.x, m.z) - sight->own_at) / std::max(racket_speed_, 0.5f);
            // How hurried the shot is shows once the hand knows where it has to go.
            if (pressure_ < 0.0f) pressure_ = std::clamp(1.0f - (to_go - travel) / 0.5f, 0.0f, 1.5f);
            const float spread = 1.0f + 0.6f * pressure_;
            if (flick_ && !side_chosen_) {
                // Mostly away from where the opponent stands.
                flick_side_ = sight->opponent.x > 0.0f ? -1.0f : 1.0f;
                if (chance_.uniform() > 0.55f + 0.4f * skill) flick_side_ = -flick_side_;
                side_chosen_ = true;
            }
            // Before a flick it waits a little to the other side, so that the stroke carries the
            // racket onto the ball rather than past it.
            const float wind_up = flick_ && !swiping_ ? -flick_side_ * (gentle_ ? 0.2f : 0.4f) : 0.0f;
            const float x = std::clamp(m.x + aim_error_ * spread + wind_up, -side_limit, side_limit);
            const float z = std::clamp(m.z + depth_error_ * spread, deepest, closest);
            target = aim_at(x, z);
            speed = hurry;
            if (flick_ && !swiping_ && to_go < flick_lead_ && to_go > -0.05f) {
                swiping_ = true;
                swipe_left_ = 0.14f;
            }
        } else {
            target = aim_at(std::clamp(flight.at.x, -side_limit, side_limit), home_z);
        }
    } else {
        plan_ = Plan::Ready;
        // Back to the middle, a step inside the baseline.
        target = aim_at(0.0f, home_z);
    }
    if (swiping_) {
        // A flick is a quick sideways stroke of the finger across the screen.
        target = glm::vec2(finger_.x + flick_side_ * 0.5f * height, finger_.y);
        speed = flick_speed_ * height;
        swipe_left_ -= dt_;
        if (swipe_left_ <= 0.0f) swiping_ = false;
    }
    return move_finger(target, speed);
}

}  // namespace deuce
