#include "frontend/ui_manager.h"

#include "platform/class_info.h"
#include "platform/clock.h"

namespace deuce {

void UI_Manager::describe(Describer<UI_Manager>& d) {
    d.op("Show_Win", &UI_Manager::Show_Win);
    d.op("Show_Lose", &UI_Manager::Show_Lose);
}

void UI_Manager::Show_Win() { log.add("Show_Win", clock().time()); }
void UI_Manager::Show_Lose() { log.add("Show_Lose", clock().time()); }

}  // namespace deuce
