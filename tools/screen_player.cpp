// A player of the game in a real window that knows only what the screen shows: it grabs the window
// with ImageMagick's import, finds the ball (a small yellow blob on the court) and the serve
// prompt's hand (a white blob low on the screen) in the pixels, and plays with the mouse through
// xdotool, as a thumb would: resting low on the screen, it follows the ball sideways, and it serves
// by copying the hand (it watches one swipe, then swipes from where the hand rests to where it
// stops, at the hand's speed, the next time the hand starts). It taps the first match's card and
// skips replays. It reads no game state, log or file of the game.
//
//   screen_player DISPLAY WINDOW_ID SECONDS [SHOTS_DIR]
//
// Prints a line per serve it copies and a summary; with SHOTS_DIR it saves a picture (PPM) of the
// window every few seconds there.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;  // pixels from the top, as the window is grabbed
};

double now_seconds() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
}

// Runs a program with these arguments and waits for it; no shell, so no argument is ever parsed.
void run(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid > 0) waitpid(pid, nullptr, 0);
}

// The window's picture through import, read as an 8-bit PPM from a pipe.
bool grab(const std::string& display, const std::string& window, Image& image) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        // A grab that hangs (the window gone) gives up after two seconds.
        execlp("timeout", "timeout", "2", "import", "-display", display.c_str(), "-window", window.c_str(), "-depth",
               "8", "ppm:-", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "rb");
    bool ok = false;
    int max = 0;
    if (in && std::fscanf(in, "P6 %d %d %d", &image.width, &image.height, &max) == 3 && max == 255 &&
        std::fgetc(in) != EOF) {
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        ok = std::fread(image.rgb.data(), 1, image.rgb.size(), in) == image.rgb.size();
    }
    if (in) std::fclose(in);
    waitpid(pid, nullptr, 0);
    return ok;
}

bool ball_colour(const unsigned char* p) { return p[0] > 170 && p[1] > 190 && p[2] < 130 && p[1] + 30 > p[0]; }
bool white(const unsigned char* p) { return p[0] > 248 && p[1] > 248 && p[2] > 248; }
bool bluish(const unsigned char* p) { return p[2] > p[0] + 40 && p[2] > p[1]; }

struct Blob {
    int area = 0;
    int min_x = 1 << 30, min_y = 1 << 30, max_x = -1, max_y = -1;
    float sum_x = 0.0f, sum_y = 0.0f;
    Point centre() const { return Point{sum_x / static_cast<float>(area), sum_y / static_cast<float>(area)}; }
};

// 4-connected blobs of pixels that pass `is` inside the rectangle [x0, x1) x [y0, y1).
template <class Test>
std::vector<Blob> blobs(const Image& im, int x0, int y0, int x1, int y1, Test is) {
    std::vector<Blob> found;
    std::vector<unsigned char> seen(static_cast<std::size_t>(im.width) * im.height, 0);
    std::vector<int> stack;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * im.width + x;
            if (seen[i] || !is(im.at(x, y))) continue;
            Blob b;
            stack.assign(1, static_cast<int>(i));
            seen[i] = 1;
            while (!stack.empty() && b.area < 20000) {
                const int j = stack.back();
                stack.pop_back();
                const int px = j % im.width;
                const int py = j / im.width;
                ++b.area;
                b.sum_x += static_cast<float>(px);
                b.sum_y += static_cast<float>(py);
                b.min_x = std::min(b.min_x, px);
                b.max_x = std::max(b.max_x, px);
                b.min_y = std::min(b.min_y, py);
                b.max_y = std::max(b.max_y, py);
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] < x0 || n[0] >= x1 || n[1] < y0 || n[1] >= y1) continue;
                    const std::size_t k = static_cast<std::size_t>(n[1]) * im.width + n[0];
                    if (seen[k] || !is(im.at(n[0], n[1]))) continue;
                    seen[k] = 1;
                    stack.push_back(static_cast<int>(k));
                }
            }
            found.push_back(b);
        }
    return found;
}

// The ball: the small yellow blob on the court, not one of the tennis balls painted on the blue
// boards beside it (blue around them), nor the scoreboard's yellow boxes. Near where it was last
// seen, when it was seen just now.
bool find_ball(const Image& im, Point& ball, const Point* last) {
    const float scale = static_cast<float>(std::min(im.width, im.height)) / 720.0f;
    const int max_area = static_cast<int>(220.0f * scale * scale);
    const int top = static_cast<int>(im.height * 0.2f);
    bool found = false;
    int best = 0;
    for (const Blob& b : blobs(im, 0, top, im.width, im.height, ball_colour)) {
        if (b.area < 3 || b.area > max_area) continue;
        const int w = b.max_x - b.min_x + 1;
        const int h = b.max_y - b.min_y + 1;
        if (w > 4 * h + 4) continue;
        // Blue around it: a painted ball on a board.
        int blue = 0;
        const Point c = b.centre();
        for (const float radius : {1.0f, 1.6f, 2.4f}) {
            const float r = radius * static_cast<float>(std::max(w, h)) + 4.0f;
            for (int k = 0; k < 8; ++k) {
                const int x = std::clamp(static_cast<int>(c.x + r * std::cos(k * 0.785f)), 0, im.width - 1);
                const int y = std::clamp(static_cast<int>(c.y + r * std::sin(k * 0.785f)), 0, im.height - 1);
                blue += bluish(im.at(x, y));
            }
        }
        if (blue >= 1) continue;
        // The nearest to where it last was, else the biggest.
        const int score = last ? -static_cast<int>(std::hypot(c.x - last->x, c.y - last->y)) : b.area;
        if (!found || score > best) {
            best = score;
            ball = c;
            found = true;
        }
    }
    return found;
}

// The serve prompt's hand: the biggest pure white blob in the lowest fifth of the screen; its tip is
// its topmost pixel row's middle.
bool find_hand(const Image& im, Point& tip) {
    const int y0 = static_cast<int>(im.height * 0.8f);
    const float scale = static_cast<float>(std::min(im.width, im.height)) / 720.0f;
    int best = 0;
    for (const Blob& b : blobs(im, 0, y0, im.width, im.height, white)) {
        if (b.area < static_cast<int>(300.0f * scale * scale) || b.area <= best) continue;
        best = b.area;
        int sum = 0;
        int n = 0;
        for (int x = b.min_x; x <= b.max_x; ++x)
            if (white(im.at(x, b.min_y))) {
                sum += x;
                ++n;
            }
        tip =
            Point{n > 0 ? static_cast<float>(sum) / static_cast<float>(n) : b.centre().x, static_cast<float>(b.min_y)};
    }
    return best > 0;
}

// A big dark card over the middle of the screen with a green control in its lower part: the first
// match's card (its PLAY), or the result screen. Returns the green control's centre.
bool find_card_control(const Image& im, Point& control) {
    const unsigned char* mid = im.at(im.width / 2, im.height / 2);
    if (!(mid[0] < 40 && mid[1] < 45 && mid[2] < 70)) return false;
    auto green = [](const unsigned char* p) { return p[1] > 120 && p[0] < 70 && p[2] < 110 && p[1] > p[2] + 30; };
    int best = 0;
    for (const Blob& b : blobs(im, im.width / 4, im.height / 2, im.width * 3 / 4, im.height, green))
        if (b.area > best) {
            best = b.area;
            control = b.centre();
        }
    return best > 400;
}

// The replay's SKIP control: a green block in the lower right corner.
bool find_skip(const Image& im, Point& control) {
    auto green = [](const unsigned char* p) { return p[1] > 120 && p[0] < 60 && p[2] < 100 && p[1] > p[2] + 35; };
    int best = 0;
    for (const Blob& b : blobs(im, im.width * 3 / 4, im.height * 3 / 4, im.width, im.height, green))
        if (b.area > best) {
            best = b.area;
            control = b.centre();
        }
    const float scale = static_cast<float>(std::min(im.width, im.height)) / 720.0f;
    return best > static_cast<int>(4000.0f * scale * scale);
}

// The racket's head: the red of its frame near the finger's column, above the finger.
float head_height(const Image& im, float finger_x, float finger_y) {
    long sum = 0;
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(finger_x) - 90);
    const int x1 = std::min(im.width, static_cast<int>(finger_x) + 90);
    for (int y = im.height / 3; y < static_cast<int>(finger_y) && y < im.height; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = im.at(x, y);
            if (p[0] > 170 && p[1] < 80 && p[2] < 90) {
                sum += y;
                ++n;
            }
        }
    return n > 20 ? static_cast<float>(sum) / static_cast<float>(n) : finger_y * 0.8f;
}

class Mouse {
public:
    Mouse(std::string display, int left, int top) : display_(std::move(display)), left_(left), top_(top) {}
    void move(const Point& p) {
        run({"xdotool", "mousemove", std::to_string(left_ + static_cast<int>(p.x)),
             std::to_string(top_ + static_cast<int>(p.y))});
        at_ = p;
    }
    void down(const Point& p) {
        move(p);
        if (!held_) run({"xdotool", "mousedown", "1"});
        held_ = true;
    }
    void up() {
        if (held_) run({"xdotool", "mouseup", "1"});
        held_ = false;
    }
    void click(const Point& p) {
        up();
        move(p);
        run({"xdotool", "click", "1"});
    }
    bool held() const { return held_; }
    Point at() const { return at_; }

private:
    std::string display_;
    int left_, top_;
    bool held_ = false;
    Point at_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: screen_player DISPLAY WINDOW_ID SECONDS [SHOTS_DIR]\n");
        return 2;
    }
    const std::string display = argv[1];
    const std::string window = argv[2];
    const double seconds = std::atof(argv[3]);
    const std::string shots = argc > 4 ? argv[4] : "";
    setenv("DISPLAY", display.c_str(), 1);

    // Where the window sits on the screen, for the mouse's absolute moves.
    int left = 0;
    int top = 0;
    if (FILE* geometry = popen(("xdotool getwindowgeometry " + window).c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, geometry))
            if (std::sscanf(line, " Position: %d,%d", &left, &top) == 2) break;
        pclose(geometry);
    }
    Mouse mouse(display, left, top);

    enum class Serve { Watch, Learned, Swiped };
    Serve serve = Serve::Watch;
    Point rest, end, last_tip;
    bool have_rest = false;
    bool hand_moving = false;
    int still_frames = 0;
    double last_moved = 0.0;
    double moving_since = 0.0;
    double swipe_time = 0.35;
    double swiped_at = 0.0;
    int serves = 0;
    int frames = 0;
    double last_shot = -10.0;
    Point last_ball;
    double last_ball_time = -1.0;
    struct Sighting {
        double t;
        float x;
        float y = 0.0f;
    };
    std::vector<Sighting> sightings;
    std::vector<Sighting> track;
    Image im;

    while (now_seconds() < seconds) {
        if (!grab(display, window, im)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        ++frames;
        const double t = now_seconds();
        if (!shots.empty() && t - last_shot > 5.0) {
            last_shot = t;
            char name[64];
            std::snprintf(name, sizeof name, "/shot_%04d.ppm", static_cast<int>(t));
            if (FILE* out = std::fopen((shots + name).c_str(), "wb")) {
                std::fprintf(out, "P6\n%d %d\n255\n", im.width, im.height);
                std::fwrite(im.rgb.data(), 1, im.rgb.size(), out);
                std::fclose(out);
            }
        }
        Point control;
        if (find_card_control(im, control)) {
            mouse.click(control);
            serve = Serve::Watch;
            have_rest = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            continue;
        }
        if (find_skip(im, control)) {
            mouse.click(control);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            continue;
        }
        Point tip;
        if (find_hand(im, tip)) {
            // The serve: rest where the hand rests; watch one swipe; copy the next.
            const bool still = std::hypot(tip.x - last_tip.x, tip.y - last_tip.y) < 3.0f;
            still_frames = still ? still_frames + 1 : 0;
            if (!still) last_moved = t;
            last_tip = tip;
            if (serve == Serve::Swiped && t - swiped_at < 1.5) continue;  // the serve may be on its way
            if (serve == Serve::Swiped) serve = Serve::Learned;           // it missed: again
            if (!have_rest && still) {
                // The thumb comes off and goes down where the hand rests, as a person places it.
                rest = tip;
                have_rest = true;
                serve = Serve::Watch;  // each serve's swipe is watched afresh: its side differs
                mouse.up();
                mouse.down(rest);
            }
            if (!have_rest) continue;
            // The resting hand drifts a little as the view turns; a swipe is a big move.
            const float swipe_min = 0.05f * static_cast<float>(std::min(im.width, im.height));
            if (!hand_moving && still && std::fabs(tip.x - rest.x) < swipe_min) {
                if (std::fabs(tip.x - rest.x) > 2.0f) mouse.down(tip);
                rest = tip;
            }
            const bool away = std::fabs(tip.x - rest.x) > swipe_min;
            if (away && !hand_moving) {
                hand_moving = true;
                moving_since = t;
                if (serve == Serve::Learned) {
                    // Copy the swipe at the hand's own speed, from where it rests to where it stops.
                    const int steps = 8;
                    mouse.down(rest);
                    for (int k = 1; k <= steps; ++k) {
                        const float u = static_cast<float>(k) / steps;
                        mouse.move(Point{rest.x + (end.x - rest.x) * u, rest.y + (end.y - rest.y) * u});
                        std::this_thread::sleep_for(std::chrono::duration<double>(swipe_time / steps));
                    }
                    serve = Serve::Swiped;
                    swiped_at = now_seconds();
                    ++serves;
                    std::printf("serve %d copied: (%.0f,%.0f) to (%.0f,%.0f) in %.2f s\n", serves, rest.x, rest.y,
                                end.x, end.y, swipe_time);
                    std::fflush(stdout);
                    continue;
                }
            }
            // Where it stops and stays (its hold): the end of the swipe, and how long it took.
            if (hand_moving && still_frames >= 3 && std::fabs(tip.x - rest.x) > 2.0f * swipe_min &&
                serve == Serve::Watch) {
                end = tip;
                swipe_time = std::clamp(last_moved - moving_since, 0.25, 0.8);
                serve = Serve::Learned;
                mouse.down(rest);  // back to where the hand rests, for the next swipe
            }
            if (hand_moving && !away) hand_moving = false;
            continue;
        }
        // The rally: the thumb rests low on the screen and follows the ball sideways, a little ahead.
        have_rest = false;
        hand_moving = false;
        if (serve == Serve::Swiped) serve = Serve::Learned;
        Point ball;
        const float thumb_y = static_cast<float>(im.height) - 0.04f * static_cast<float>(im.height);
        const bool recent = last_ball_time > 0.0 && t - last_ball_time < 0.3;
        if (find_ball(im, ball, recent ? &last_ball : nullptr)) {
            // A ball bouncing where it is waits for a serve: the thumb rests, as a person waiting
            // to be shown what to do (the serve prompt comes up for a resting finger).
            sightings.push_back(Sighting{t, ball.x, ball.y});
            while (!sightings.empty() && t - sightings.front().t > 0.4) sightings.erase(sightings.begin());
            float lo = ball.x;
            float hi = ball.x;
            for (const Sighting& s : sightings) {
                lo = std::min(lo, s.x);
                hi = std::max(hi, s.x);
            }
            if (sightings.size() >= 3 && t - sightings.front().t > 0.25 && hi - lo < 5.0f) {
                last_ball = ball;
                last_ball_time = t;
                continue;
            }
            // Where its path on the screen (a line, near enough) meets the head's height, from the
            // last sightings, while it comes this way; else a little ahead of where it is.
            float x = ball.x;
            track.push_back(Sighting{t, ball.x, ball.y});
            while (track.size() > 4 || (!track.empty() && t - track.front().t > 0.5)) track.erase(track.begin());
            const float head_y = head_height(im, mouse.at().x, thumb_y);
            if (track.size() >= 3 && track.back().y - track.front().y > 4.0f && ball.y < head_y) {
                const float dy = track.back().y - track.front().y;
                const float slope = (track.back().x - track.front().x) / dy;
                x = ball.x + slope * (head_y - ball.y);
            } else if (track.size() >= 2) {
                const float dt = static_cast<float>(track.back().t - track.front().t);
                if (dt > 0.0f) x = ball.x + (track.back().x - track.front().x) / dt * 0.15f;
            }
            last_ball = ball;
            last_ball_time = t;
            x = std::clamp(x, 2.0f, static_cast<float>(im.width - 3));
            mouse.down(Point{x, thumb_y});
        } else if (!mouse.held()) {
            mouse.down(Point{static_cast<float>(im.width) * 0.5f, thumb_y});
        }
    }
    mouse.up();
    std::printf("SCREEN_PLAYER frames=%d seconds=%.0f fps=%.1f serves_copied=%d\n", frames, seconds,
                frames / std::max(seconds, 1.0), serves);
    return 0;
}
