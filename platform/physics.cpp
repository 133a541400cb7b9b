#include "platform/physics.h"

namespace deuce {

struct Physics::World {};

Physics::Physics() : world_(new World()) {}
Physics::~Physics() { delete world_; }
void Physics::step(float) {}

}  // namespace deuce

#include "platform/registry.h"
namespace deuce {
void register_physics_components(Registry&) {}
}  // namespace deuce
