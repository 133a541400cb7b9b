#pragma once
// Minimal partner: keeps the replay's state for the match controller and "plays" a replay as a pause
// as long as the full one's (1 s, then Max_Frames samples at Frame_Rate), after which it hands back
// with Set_Next_Service(true). Records its calls. The full recorder and player replaces it.
#include <cstdint>

#include "match/call_log.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Object;

enum class Replay_Status : std::int32_t {
    NotActive = 0,         // before the controller first starts sampling
    Recording = 1,
    RecordingStopped = 2,
    ReadyToPlay = 3,
    Playing = 4,
    PlayingStopped = 5,    // never entered
};

class Replay_System : public Behaviour {
public:
    static void describe(Describer<Replay_System>& d);

    Object* Ball = nullptr;
    Object* Racket_AI = nullptr;
    Object* Racket_Player = nullptr;
    float Frame_Rate = 30.0f;  // samples per second of play
    int Max_Frames = 150;      // slots in the ring
    Replay_Status replayStatus = Replay_Status::NotActive;
    Object* Panel_Replay = nullptr;
    Object* InGame_UI = nullptr;

    void Start_Recording_Replay();
    void Stop_Recording_Replay();
    void Prepare_Replay();
    void Play_Replay();

    Call_Log log;

protected:
    void start() override;

private:
    void End_Replay();
};

}  // namespace deuce
