#include "match/winning_celebration.h"

#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/object.h"

namespace deuce {

void Winning_Celebration::describe(Describer<Winning_Celebration>& d) {
    d.field("Firecrackers", &Winning_Celebration::Firecrackers);
    d.field("Min_Delay", &Winning_Celebration::Min_Delay);
    d.field("Max_Delay", &Winning_Celebration::Max_Delay);
    d.op("Start_Celebration", &Winning_Celebration::Start_Celebration);
}

void Winning_Celebration::start() {
    if (Firecrackers) Firecrackers->set_active(false);
}

void Winning_Celebration::Start_Celebration() {
    log.add("Start_Celebration", clock().time());
    if (Firecrackers) Firecrackers->set_active(true);
}

}  // namespace deuce
