#pragma once
// What the match controller asks of its partners on the main camera. Each is implemented by a
// behaviour of the folder that owns it (rally, announcer, frontend, services), which the controller
// finds by these types, so match/ includes none of those folders.
#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

// The announcer's entry points, by the names its scene operations use.
class Match_Announcer {
public:
    virtual void Play_Voice_Welcome() = 0;
    // The scorer's country, then the score: 0 fifteen, 1 thirty, 2 forty, anything else advantage.
    virtual void Play_Voice_Score(int CCode, int S_Index) = 0;
    // Deuce, whatever the index (the controller passes 4).
    virtual void Play_Voice_Score(int SIndex) = 0;
    virtual void Play_Game_Sound(int CCode) = 0;
    virtual void Play_Service_Sound(int country_code) = 0;
    virtual void Play_Fault_Voice() = 0;
    virtual void Play_Double_Fault_Voice() = 0;
    virtual void Play_Win_Voice(int C_Code) = 0;

protected:
    ~Match_Announcer() = default;
};

// The recorder and player of the last rally.
class Match_Replay {
public:
    virtual void Start_Recording_Replay() = 0;
    virtual void Stop_Recording_Replay() = 0;
    virtual void Prepare_Replay() = 0;
    virtual void Play_Replay() = 0;
    virtual bool recording() const = 0;
    // At the end of the match: both rackets and the ball leave the court.
    virtual void clear_court() = 0;

protected:
    ~Match_Replay() = default;
};

// The player's racket control. A behaviour itself, since the controller enables it and the scene
// files name it as a component ("IS").
class Match_Input : public Behaviour {
public:
    virtual void Reset_Racket() = 0;
    // Where on screen (pixels, origin bottom-left) a finger puts the racket's head over this point of
    // the input surface: what a hand that teaches a gesture has to show.
    virtual Vec2 finger_for(const Vec3& surface_point) const = 0;
};

// The result screens.
class Match_Screens {
public:
    virtual void Show_Win() = 0;
    virtual void Show_Lose() = 0;

protected:
    ~Match_Screens() = default;
};

// The extra-time offer after a lost match.
class Match_Extra_Time {
public:
    virtual void Show_Panel_Prompt() = 0;

protected:
    ~Match_Extra_Time() = default;
};

}  // namespace deuce
