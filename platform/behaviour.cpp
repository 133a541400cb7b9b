/*
 * Maps the component hooks onto the behaviour ones and forwards timing requests to the engine's
 * Clock, passing the behaviour itself along. Everything here goes through engine().
 */
#include "platform/behaviour.h"

#include <string>

#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace deuce {

float Behaviour::delta_time() const { return engine().clock().delta_time(); }
Clock& Behaviour::clock() const { return engine().clock(); }

void Behaviour::invoke(std::string_view operation, float delay) {
    const int op = class_info().operation_index(operation);
    // A negative index means the class has no such operation. Returning here keeps it from
    // reaching schedule(), which takes the index and not the name.
    if (op < 0) {
        const std::string name(operation);
        // Logged, not asserted, so the same check holds (and can be tested) in every build.
        log_error("clock", "%s has no operation \"%s\" to schedule", std::string(class_name()).c_str(), name.c_str());
        return;
    }
    engine().clock().schedule(*this, op, delay);
}

void Behaviour::start_sequence(Sequence sequence) { engine().clock().start(*this, std::move(sequence)); }
void Behaviour::stop_all_sequences() { engine().clock().stop_all(*this); }

void Behaviour::on_create() { awake(); }

void Behaviour::on_live_changed(bool live) {
    if (live)
        on_enable();
    else
        on_disable();
}

}  // namespace deuce
