/*
 * Connects the button on the same object to a method that opens the configured page. The listener
 * is added in awake; without a button a warning is logged and the tap leads nowhere.
 */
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
    Button* button = object().get<Button>();
    if (!button) {
        log_warning("links", "%s has no button; the channel link cannot be tapped", object().path().c_str());
        return;
    }
    // The button lives on this object, so it never outlives this behaviour.
    button->add_listener([this]() { Open_Channel(); });
}

void On_Youtube_Click::Open_Channel() {
    // Read at each tap rather than kept from awake, so a changed setting counts from the next tap.
    const std::string page = engine().settings().text("links.channel_page");
    if (page.empty()) {
        log_info("links", "no channel page is set; the link does nothing");
        return;
    }
    engine().app().open_url(page);
}

}  // namespace deuce
