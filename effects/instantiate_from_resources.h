#pragma once
// Replaces its placeholder object with an instance of a named object template from the resource
// folder (assets/templates), made when the behaviour is created or when it first starts. The
// instance keeps the template's own placement, has no parent and takes the template's name.
#include <string>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

enum class InstantiateEvent : int {
    Awake = 0,  // when the behaviour is created
    Start = 1,  // when it first starts
};

class Instantiate_From_Resources : public Behaviour {
public:
    static void describe(Describer<Instantiate_From_Resources>& d);

    InstantiateEvent eventName = InstantiateEvent::Awake;
    std::string ObjectName;

protected:
    void awake() override;
    void start() override;

private:
    void make_instance();
};

}  // namespace deuce
