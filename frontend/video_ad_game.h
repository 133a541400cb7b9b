#pragma once
// The extra-time offer after a lost match: a prompt to watch a rewarded video, the video, and a
// confirmation whose OK restarts the match with the games won so far and one more game to play.
// Declining the prompt, or a video skipped or failed, leads on to the lose screen.
#include "match/match_partners.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;
enum class Video_Result;

class Video_Ad_Game : public Behaviour, public Match_Extra_Time {
public:
    static void describe(Describer<Video_Ad_Game>& d);

    Object* Panel_Ok = nullptr;
    Object* Panel_Prompt = nullptr;

    // The match controller calls it at the end of a lost match.
    void Show_Panel_Prompt() override;
    // The prompt's accept control.
    void Show_Ad_For_Money();
    // The prompt's decline control.
    void On_Decline();
    // The OK control of Panel_Ok: grants the extra time.
    void OnPanel_OK();

private:
    void Give_Free_Money(Video_Result result);
    void show_lose_screen();
    void restart_match();
};

}  // namespace deuce
