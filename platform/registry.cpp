/*
 * Looks classes up by name or by exact C++ type in a linear scan; the first one registered wins
 * and no match gives nullptr.
 */
#include "platform/registry.h"

namespace deuce {

const Class_Info* Registry::find(std::string_view name) const {
    for (const std::unique_ptr<Class_Info>& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

const Class_Info* Registry::find_type(const std::type_info& type) const {
    for (const std::unique_ptr<Class_Info>& c : classes_)
        if (*c->type == type) return c.get();
    return nullptr;
}

}  // namespace deuce
