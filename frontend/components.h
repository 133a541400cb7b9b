#pragma once
// Menus, ladder, store, cosmetics and loading screens: this folder's behaviours, by the names the scene files use. app/
// calls it.
namespace deuce {

class Registry;

void register_frontend_components(Registry& registry);

}  // namespace deuce
