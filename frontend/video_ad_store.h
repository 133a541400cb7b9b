#pragma once
// The store's rewarded-video offer: polls the service until a video is ready, shows one when the
// video button is tapped, and pays Reward_Video coins into the store's count for every video
// watched to the end.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;
enum class Video_Result;

class Video_Ad_Store : public Behaviour {
public:
    static void describe(Describer<Video_Ad_Store>& d);

    Object* panel_reward_ok = nullptr;
    // True once a poll found a video ready; false again when one is requested.
    bool IsVideoReady = false;
    int Reward_Video = 150;  // coins for a finished video

    // The video button.
    void Show_Ad_For_Money();
    // The OK control of panel_reward_ok.
    void On_Reward_OK();

protected:
    void start() override;

private:
    void Check_Now();
    bool Check_If_Ready() const;
    void Give_Free_Money(Video_Result result);

    bool logged_coins_ = false;  // a negative stored count is said once
};

}  // namespace deuce
