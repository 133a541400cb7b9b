#include "match/score_system.h"

#include "platform/class_info.h"

namespace deuce {

void Score_System::describe(Describer<Score_System>& d) {
    d.field("Score_Player", &Score_System::Score_Player);
    d.field("Score_AI", &Score_System::Score_AI);
}

}  // namespace deuce
