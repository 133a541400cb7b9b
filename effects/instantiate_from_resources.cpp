/*
 * Both awake and start lead to make_instance, and eventName lets just one of them through, so one
 * placeholder makes one instance. The template is loaded, instantiated and named, and then the
 * placeholder is destroyed.
 */
#include "effects/instantiate_from_resources.h"

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace deuce {

void Instantiate_From_Resources::describe(Describer<Instantiate_From_Resources>& d) {
    d.field("eventName", &Instantiate_From_Resources::eventName);
    d.field("ObjectName", &Instantiate_From_Resources::ObjectName);
}

void Instantiate_From_Resources::awake() {
    if (eventName == InstantiateEvent::Awake) make_instance();
}

void Instantiate_From_Resources::start() {
    if (eventName == InstantiateEvent::Start) make_instance();
}

void Instantiate_From_Resources::make_instance() {
    std::string error;
    const Object_Template* t = engine().load_template(ObjectName, error);
    if (!t) {
        // The placeholder stays, so the scene shows where the missing object belongs.
        log_error("effects", "%s: %s", object().path().c_str(), error.c_str());
        return;
    }
    Object* instance = scene().instantiate(*t);
    if (!instance) return;  // the scene reported why
    instance->set_name(ObjectName);
    // Comes last because ObjectName belongs to this behaviour and is still read above, and because
    // a failed load or instantiation must leave the placeholder in place.
    scene().destroy(object());
}

}  // namespace deuce
