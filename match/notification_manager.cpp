#include "match/notification_manager.h"

#include "platform/class_info.h"
#include "platform/clock.h"

namespace deuce {

void Notification_Manager::describe(Describer<Notification_Manager>&) {}

void Notification_Manager::Show_Notification(std::string_view S, bool isInstant) {
    Shown_Text = std::string(S);
    Recorded_Call& c = log.add("Show_Notification", clock().time());
    c.text = Shown_Text;
    c.flag = isInstant;
}

}  // namespace deuce
