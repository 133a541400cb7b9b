/*
 * Registers two developer behaviours in the registry it is given, each under a string spelled like
 * its class.
 */
#include "tools/dev/components.h"

#include "platform/registry.h"
#include "tools/dev/debug_test_key.h"
#include "tools/dev/delete_calculation.h"

namespace deuce {

void register_developer_components(Registry& registry) {
    registry.add<Delete_Calculation>("Delete_Calculation");
    registry.add<Debug_Test_Key>("Debug_Test_Key");
}

}  // namespace deuce
