#pragma once
// Minimal partner: the extra-time offer after a lost match. Video_Ready stands in for the rewarded
// video service's is-ready answer for "rewardedVideo"; the full offer (video, confirmation, extra
// time) replaces it.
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
    bool Video_Ready = false;

    bool Is_Video_Ready() const { return Video_Ready; }
    // Shows the offer to watch a video for one more game.
    void Show_Panel_Prompt();

    Call_Log log;  // "Show_Panel_Prompt"
};

}  // namespace deuce
