#pragma once
// Minimal partner: records the extra-time offer after a lost match and shows its prompt; the full
// offer (video, confirmation, extra time) replaces it.
#include "match/call_log.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

class Video_Ad_Game : public Behaviour {
public:
    static void describe(Describer<Video_Ad_Game>& d);

    Object* Panel_Ok = nullptr;
    Object* Panel_Prompt = nullptr;
    // Shows the offer to watch a video for one more game.
    void Show_Panel_Prompt();

    Call_Log log;  // "Show_Panel_Prompt"
};

}  // namespace deuce
