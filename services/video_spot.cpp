/*
 * Works out the whole picture from one number, the unscaled seconds in played_: start() zeroes it,
 * update() adds to it, and pose() sets scale, positions and caption from it. start() has to come
 * first, because pose() offsets the widgets from the home positions stored there, so the offsets
 * do not build up from frame to frame.
 */
#include "services/video_spot.h"

#include <cmath>

#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

// Overshoots a little before it settles at 1: a pop rather than a slide.
float ease_out_back(float t) {
    const float c = 1.70158f;
    const float u = t - 1.0f;
    return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}
}  // namespace

void Video_Spot::describe(Describer<Video_Spot>& d) {
    d.field("Title", &Video_Spot::Title);
    d.field("Title_Pop", &Video_Spot::Title_Pop);
    d.field("Title_Breath", &Video_Spot::Title_Breath);
    d.field("Ball", &Video_Spot::Ball);
    d.field("Ball_Speed", &Video_Spot::Ball_Speed);
    d.field("Ball_Span", &Video_Spot::Ball_Span);
    d.field("Ball_Floor", &Video_Spot::Ball_Floor);
    d.field("Bounce_Height", &Video_Spot::Bounce_Height);
    d.field("Bounce_Period", &Video_Spot::Bounce_Period);
    d.field("Flags", &Video_Spot::Flags);
    d.field("Flag_Speed", &Video_Spot::Flag_Speed);
    d.field("Flag_Span", &Video_Spot::Flag_Span);
    d.field("Caption", &Video_Spot::Caption);
    d.field("Captions", &Video_Spot::Captions);
    d.field("Caption_Times", &Video_Spot::Caption_Times);
}

void Video_Spot::start() {
    ball_ = Ball ? Ball->get<Widget>() : nullptr;
    flags_ = Flags ? Flags->get<Widget>() : nullptr;
    if (ball_) ball_home_ = ball_->anchored_position;
    if (flags_) flags_home_ = flags_->anchored_position;
    played_ = 0.0f;
    pose();
}

void Video_Spot::update() {
    played_ += clock().unscaled_delta_time();
    pose();
}

void Video_Spot::pose() {
    const float t = played_;
    if (Title) {
        float s = 1.0f;
        // Both branches give 1 at t = Title_Pop, so the scale does not jump; a zero Title_Pop
        // skips the division.
        if (Title_Pop > 0.0f && t < Title_Pop)
            s = ease_out_back(t / Title_Pop);
        else
            s = 1.0f + Title_Breath * std::sin(2.0f * pi * (t - Title_Pop) / 1.6f);
        Title->set_local_scale(Vec3(s, s, 1.0f));
    }
    if (ball_ && Ball_Span > 0.0f && Bounce_Period > 0.0f) {
        // Centred on home: with a span of 800 and a speed of 200, t = 5 gives 200 - 400 = -200.
        const float x = std::fmod(t * Ball_Speed, Ball_Span) - 0.5f * Ball_Span;
        // The absolute cosine starts at the top and reaches Ball_Floor halfway through each
        // period.
        const float y = Ball_Floor + Bounce_Height * std::fabs(std::cos(pi * t / Bounce_Period));
        ball_->anchored_position = ball_home_ + Vec2(x, y);
    }
    if (flags_ && Flag_Span > 0.0f)
        flags_->anchored_position = flags_home_ - Vec2(std::fmod(t * Flag_Speed, Flag_Span), 0.0f);
    if (!Caption) return;
    // The highest index whose time has come wins. Before that it stays -1, which is also
    // caption_'s first value, so the authored text is left alone.
    int now = -1;
    for (std::size_t i = 0; i < Caption_Times.size() && i < Captions.size(); ++i)
        if (t >= Caption_Times[i]) now = static_cast<int>(i);
    if (now == caption_) return;
    caption_ = now;
    Caption->text = now >= 0 ? Captions[static_cast<std::size_t>(now)] : std::string();
}

}  // namespace deuce
