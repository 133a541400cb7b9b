#pragma once
// Minimal partner: records the result screens the match asks for; the full in-match menus (results,
// rewards, pause) replace it.
#include "match/call_log.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class UI_Manager : public Behaviour {
public:
    static void describe(Describer<UI_Manager>& d);

    void Show_Win();
    void Show_Lose();

    Call_Log log;
};

}  // namespace deuce
