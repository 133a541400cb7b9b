// What the page and its browser test may ask the running engine: the scene, an object by name or path
// (active, world position, on-screen rectangle, whether a control takes taps, opacity, text) and a stored preference.
// Answers are one line of JSON; they only read, but for a download the test starts through the game's own downloads.
// The window driver hands the page the engine's address at start-up.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui/hit_test.h"
#include "platform/ui_system.h"
#include "platform/widgets.h"

namespace deuce {
namespace {

// A download the page's test started through the game's own downloads (the browser's fetch).
struct Probe_Download {
    bool done = false;
    Download_Result result;
};

// Room for one answer; the page copies it out at once.
struct Answer {
    char text[1024];
};

void append_json_string(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

// The smallest text drawn now under o, in CSS pixels a size, and whose it is.
void smallest_text(Object& o, const Canvas* canvas, const Vec2& screen, float ratio, float& least, std::string& name) {
    if (!o.active()) return;
    if (const Canvas* c = o.get<Canvas>()) canvas = c;
    if (const Text* t = o.get<Text>(); t && canvas && t->live() && !t->text.empty() && t->rendered_font_size() > 0) {
        const float css = static_cast<float>(t->rendered_font_size()) * canvas->scale_factor(screen) / ratio;
        if (css < least) {
            least = css;
            name = o.name();
        }
    }
    for (Object* child : o.children()) smallest_text(*child, canvas, screen, ratio, least, name);
}

const char* finish(Answer& answer, const std::string& json) {
    std::snprintf(answer.text, sizeof answer.text, "%s", json.c_str());
    return answer.text;
}

}  // namespace
}  // namespace deuce

extern "C" {

// {"scene":1,"frames":123,"width":1280,"height":720,"persistent":true,"sounding":false,"channels":0}
EMSCRIPTEN_KEEPALIVE const char* deuce_probe_engine(deuce::Engine* engine, void* answer) {
    using namespace deuce;
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"scene\":%d,\"frames\":%llu,\"width\":%.0f,\"height\":%.0f,\"persistent\":%s,\"sounding\":%s,"
                  "\"channels\":%d}",
                  engine->scene_index(), static_cast<unsigned long long>(engine->frames()),
                  static_cast<double>(engine->screen_size().x), static_cast<double>(engine->screen_size().y),
                  engine->prefs().persistent() ? "true" : "false", engine->audio().mixing() ? "true" : "false",
                  engine->audio().channels_sounding());
    return finish(*static_cast<Answer*>(answer), line);
}

// The controls a tap can reach now: how many, and the smallest side of a drawn button and of its
// touch area in CSS pixels, with the buttons that have them, and the smallest text drawn (CSS pixels a size).
// {"controls":12,"smallest_drawn":44.0,"smallest_touch":44.0,"smallest_text":12.0,"drawn_name":"Button_Sound",
//  "touch_name":"Button_Sound","text_name":"Hint"}
EMSCRIPTEN_KEEPALIVE const char* deuce_probe_controls(deuce::Engine* engine, void* answer) {
    using namespace deuce;
    const float ratio = engine->pixel_ratio();
    const float reach = static_cast<float>(engine->settings().real("ui.min_touch_size", 0.0)) * ratio;
    int count = 0;
    float drawn = 1e9f;
    float touch = 1e9f;
    std::string drawn_name;
    std::string touch_name;
    for (const auto& [button, rect] : engine->ui().controls()) {
        const Vec2 size = rect.size();
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        ++count;
        const float side = std::min(size.x, size.y) / ratio;
        const Vec2 area = touch_area(rect, reach).size();
        const float touch_side = std::min(area.x, area.y) / ratio;
        if (side < drawn) {
            drawn = side;
            drawn_name = button->object().name();
        }
        if (touch_side < touch) {
            touch = touch_side;
            touch_name = button->object().name();
        }
    }
    float text = 1e9f;
    std::string text_name;
    const Vec2 screen = engine->screen_size();
    if (engine->scene_index() >= 0)
        for (Object* root : engine->scene().roots()) smallest_text(*root, nullptr, screen, ratio, text, text_name);
    std::string json = "{\"controls\":" + std::to_string(count);
    char figures[160];
    std::snprintf(figures, sizeof figures, ",\"smallest_drawn\":%.1f,\"smallest_touch\":%.1f,\"smallest_text\":%.1f",
                  static_cast<double>(count ? drawn : 0.0f), static_cast<double>(count ? touch : 0.0f),
                  static_cast<double>(text < 1e9f ? text : 0.0f));
    json += figures;
    json += ",\"drawn_name\":";
    append_json_string(json, drawn_name);
    json += ",\"touch_name\":";
    append_json_string(json, touch_name);
    json += ",\"text_name\":";
    append_json_string(json, text_name);
    json += '}';
    return finish(*static_cast<Answer*>(answer), json);
}

// An object by path ("UI/Button_Play") or, failing that, by name. Rectangles are in the engine's
// screen pixels with y up, as widgets lay out.
EMSCRIPTEN_KEEPALIVE const char* deuce_probe_object(deuce::Engine* engine, const char* path, void* answer) {
    using namespace deuce;
    Answer& a = *static_cast<Answer*>(answer);
    if (engine->scene_index() < 0) return finish(a, "{\"found\":false}");
    Scene& scene = engine->scene();
    const Object* o = scene.find_path(path);
    if (!o) o = scene.find(path);
    if (!o) return finish(a, "{\"found\":false}");
    const Vec3 p = o->position();
    char head[256];
    std::snprintf(head, sizeof head, "{\"found\":true,\"active\":%s,\"x\":%.4f,\"y\":%.4f,\"z\":%.4f",
                  o->active() ? "true" : "false", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    std::string json = head;
    if (const Widget* w = o->get<Widget>()) {
        const Ui_Rect& r = w->screen_rect();
        char rect[160];
        std::snprintf(rect, sizeof rect, ",\"rect\":[%.1f,%.1f,%.1f,%.1f]", static_cast<double>(r.min.x),
                      static_cast<double>(r.min.y), static_cast<double>(r.max.x), static_cast<double>(r.max.y));
        json += rect;
    }
    if (const Button* b = o->get<Button>()) json += b->usable() ? ",\"usable\":true" : ",\"usable\":false";
    if (const Canvas_Group* g = o->get<Canvas_Group>()) {
        char alpha[32];
        std::snprintf(alpha, sizeof alpha, ",\"alpha\":%.3f", static_cast<double>(g->alpha));
        json += alpha;
    }
    if (const Text* t = o->get<Text>()) {
        json += ",\"text\":";
        append_json_string(json, t->text);
    }
    json += '}';
    return finish(a, json);
}

// A stored integer, or the fallback when the key is absent or holds a real.
EMSCRIPTEN_KEEPALIVE int deuce_probe_pref(deuce::Engine* engine, const char* key, int fallback) {
    return engine->prefs().read_int(key, fallback);
}

// Starts a download as the game's services do, with their limits but for max_bytes; the page polls
// deuce_probe_download_result with the handle, which that call frees once it reports the end.
EMSCRIPTEN_KEEPALIVE void* deuce_probe_download(deuce::Engine* engine, const char* url, double max_bytes) {
    using namespace deuce;
    auto* d = new Probe_Download();
    Download_Limits limits;
    limits.max_bytes = static_cast<std::int64_t>(max_bytes);
    engine->downloads().get(url, limits, [d](const Download_Result& r) {
        d->result = r;
        d->done = true;
    });
    return d;
}

// {"done":false} while it runs; then {"done":true,"status":200,"bytes":123,"error":"","head":"<?xml"}.
EMSCRIPTEN_KEEPALIVE const char* deuce_probe_download_result(void* download, void* answer) {
    using namespace deuce;
    Answer& a = *static_cast<Answer*>(answer);
    auto* d = static_cast<Probe_Download*>(download);
    if (!d->done) return finish(a, "{\"done\":false}");
    char head[96];
    std::snprintf(head, sizeof head, "{\"done\":true,\"status\":%ld,\"bytes\":%zu,\"error\":", d->result.status,
                  d->result.body.size());
    std::string json = head;
    append_json_string(json, d->result.error);
    json += ",\"head\":";
    append_json_string(json, std::string_view(d->result.body).substr(0, 64));
    json += '}';
    delete d;
    return finish(a, json);
}

// Room for answers, made once by the page.
EMSCRIPTEN_KEEPALIVE void* deuce_probe_answer() { return new deuce::Answer(); }

}  // extern "C"
