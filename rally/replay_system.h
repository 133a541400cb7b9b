#pragma once
// The replay: samples the ball and both rackets into a preallocated ring while play goes on, and after each game
// drives the same objects back through the ring.
#include <cstdint>
#include <vector>

#include "match/match_partners.h"
#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class AI_Movement;
class Game_Manager;
class Input_Script;
class Object;
class Rigid_Body;
class Trail;

enum class Replay_Status : std::int32_t {
    NotActive = 0,         // before the controller first starts sampling
    Recording = 1,         // a sample every Frame_Delay
    RecordingStopped = 2,  // the next due sample is the last one
    ReadyToPlay = 3,       // holding the first sample to be shown
    Playing = 4,           // stepping through the ring
    PlayingStopped = 5,    // never entered
};

class Replay_System : public Behaviour, public Match_Replay {
public:
    static void describe(Describer<Replay_System>& d);
    Replay_System();

    Object* Ball = nullptr;
    Object* Racket_AI = nullptr;
    Object* Racket_Player = nullptr;
    float Frame_Rate = 0.0f;  // samples per second of play
    int Max_Frames = 0;       // slots in the ring
    Replay_Status replayStatus = Replay_Status::NotActive;
    float Delta_Multiplayer = 0.0f;  // most a recorded coordinate may move per second in playback
    Object* Panel_Replay = nullptr;
    Object* InGame_UI = nullptr;
    bool replaySkipped = false;

    void Start_Recording_Replay() override;
    void Stop_Recording_Replay() override;
    void Prepare_Replay() override;
    void Play_Replay() override;
    bool recording() const override { return replayStatus == Replay_Status::Recording; }
    void clear_court() override;
    void Skip_Replay();

    // --- for tests and tools: the ring as it stands ---
    int last_index() const { return Last_Index; }
    int current_index() const { return Current_Index; }
    int showing_frame() const { return Showing_Frame; }
    float frame_delay() const { return Frame_Delay; }
    // Slot k: ball x, y, z; player racket x, z, tilt; opponent racket x, tilt.
    void sample(int slot, float out[8]) const;
    int ring_capacity() const { return static_cast<int>(Ball_Pos_X.capacity()); }

protected:
    void start() override;
    void update() override;

private:
    bool logged_replays_ = false;
    void Store_Replay_Data();
    void Play_Replay_Now();
    void load_targets(int slot);
    void set_trail(bool on);
    // The player turned replays off on the settings screen.
    bool replays_off();
    void hold_ball();
    // The ball is kinematic here: moving its body moves its object too.
    void move_ball(const Vec3& position);
    Rigid_Body* ball_body();

    int Last_Index = 0;
    int Current_Index = 0;
    float Frame_Delay = 0.0f;
    std::vector<float> Ball_Pos_X;
    std::vector<float> Ball_Pos_Y;
    std::vector<float> Ball_Pos_Z;
    std::vector<float> Racket_Player_Pos_X;
    std::vector<float> Racket_Player_Pos_Z;
    std::vector<float> Racket_Player_Rotation_Z;
    std::vector<float> Racket_AI_Pos_X;
    std::vector<float> Racket_AI_Rotation_Z;
    float Target_Ball_Pos_X = 0.0f;
    float Target_Ball_Pos_Y = 0.0f;
    float Target_Ball_Pos_Z = 0.0f;
    float Target_Racket_Player_Pos_X = 0.0f;
    float Target_Racket_Player_Pos_Z = 0.0f;
    float Target_Racket_Player_Rotation_Z = 0.0f;
    float Target_Racket_AI_Pos_X = 0.0f;
    float Target_Racket_AI_Rotation_Z = 0.0f;
    int Showing_Frame = 0;
    Input_Script* IS = nullptr;
    AI_Movement* AM = nullptr;
};

}  // namespace deuce
