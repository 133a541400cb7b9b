#include "services/on_youtube_click.h"

#include <string>

#include "platform/app.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/settings.h"
#include "platform/widgets.h"

namespace deuce {

void On_Youtube_Click::describe(Describer<On_Youtube_Click>&) {}

void On_Youtube_Click::awake() {
    // A control that could open nothing is not shown at all.
    if (!is_web_address(engine().settings().text("links.channel_page"))) {
        log_info("links", "no channel page is set; %s is hidden", object().path().c_str());
        object().set_active(false);
        return;
    }
    Button* button = object().get<Button>();
    if (!button) {
        log_warning("links", "%s has no button; the channel link cannot be tapped", object().path().c_str());
        return;
    }
    // The button lives on this object, so it never outlives this behaviour.
    button->add_listener([this]() { open_channel(); });
}

void On_Youtube_Click::open_channel() { engine().app().open_url(engine().settings().text("links.channel_page")); }

}  // namespace deuce
