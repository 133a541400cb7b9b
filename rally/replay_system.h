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
class Input_Script;
class Match_Controller;
class Object;
class Rigid_Body;
class Trail;

enum class Replay_Status : std::int32_t {
    NotActive = 0,         // before the controller first starts sampling
    Recording = 1,         // a sample every frame_delay_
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
    int last_index() const { return last_index_; }
    int current_index() const { return current_index_; }
    int showing_frame() const { return showing_frame_; }
    float frame_delay() const { return frame_delay_; }
    // Slot k: ball x, y, z; player racket x, z, tilt; opponent racket x, tilt.
    void sample(int slot, float out[8]) const;
    int ring_capacity() const { return static_cast<int>(ball_pos_x_.capacity()); }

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

    int last_index_ = 0;
    int current_index_ = 0;
    float frame_delay_ = 0.0f;
    std::vector<float> ball_pos_x_;
    std::vector<float> ball_pos_y_;
    std::vector<float> ball_pos_z_;
    std::vector<float> racket_player_pos_x_;
    std::vector<float> racket_player_pos_z_;
    std::vector<float> racket_player_rotation_z_;
    std::vector<float> racket_ai_pos_x_;
    std::vector<float> racket_ai_rotation_z_;
    float target_ball_pos_x_ = 0.0f;
    float target_ball_pos_y_ = 0.0f;
    float target_ball_pos_z_ = 0.0f;
    float target_racket_player_pos_x_ = 0.0f;
    float target_racket_player_pos_z_ = 0.0f;
    float target_racket_player_rotation_z_ = 0.0f;
    float target_racket_ai_pos_x_ = 0.0f;
    float target_racket_ai_rotation_z_ = 0.0f;
    int showing_frame_ = 0;
    Input_Script* input_ = nullptr;
    AI_Movement* ai_movement_ = nullptr;
    Match_Controller* match_ = nullptr;
};

}  // namespace deuce
