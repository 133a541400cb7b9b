#pragma once
// The announcer. The voice bank: both voices' sound sources are in the scene; at creation the voice
// chosen in the store ("Voice_Type": 0 male, anything else female) is gathered into the country
// calls and fifteen named slots. The sequences: each entry point plays a short chain of those calls
// with fixed waits in game time, whatever the clips' lengths.
//
// country_code_ and score_index_ hold the latest stored arguments; a delayed step reads them when it
// runs, so a second call before an earlier one's delayed step changes what that step says.
// A country code with no call, or an empty slot, skips that call with one log line.
#include <functional>
#include <vector>

#include "match/call_observer.h"
#include "match/match_partners.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Match_Controller;
class Sound_Source;

class Voice_System : public Behaviour, public Match_Announcer {
public:
    static void describe(Describer<Voice_System>& d);
    Voice_System();

    std::vector<Sound_Source*> Stock_Male_Countries;  // by country code
    std::vector<Sound_Source*> Stock_Female_Countries;
    std::vector<Sound_Source*> Stock_Male_Others;  // the fifteen fixed calls in slot order
    std::vector<Sound_Source*> Stock_Female_Others;
    int Voice_Type = 0;  // from the preferences at creation

    // --- entry points ---
    void Play_Voice_Welcome() override;
    // Stops every running sequence (not the delayed calls) and silences the welcome's calls.
    void Stop_Voice_Welcome();
    // The scorer's country, then the score: 0 fifteen, 1 thirty, 2 forty, anything else advantage.
    void Play_Voice_Score(int CCode, int S_Index) override;
    // Deuce, whatever the index (the controller passes 4).
    void Play_Voice_Score(int SIndex) override;
    void Play_Game_Sound(int CCode) override;
    void Play_Service_Sound(int country_code) override;
    void Play_Fault_Voice() override;
    void Play_Double_Fault_Voice() override;
    void Play_Win_Voice(int C_Code) override;

    // --- what the bank holds (read-only) ---
    const std::vector<Sound_Source*>& voice_countries() const { return voice_countries_; }
    // The source in slot position 0..14 of the slot table; null when that position was not filled.
    const Sound_Source* slot(int position) const;

    // Told of every call as it starts sounding (tests and diagnostics listen here).
    std::function<void(const Sound_Source&)> on_call;
    // When set, told of every entry point with its arguments and game time (tests listen here).
    Call_Observer* calls = nullptr;

protected:
    void awake() override;

private:
    void Load_All_Voices();
    // Delayed calls.
    void Play_Score_Now();
    void Play_Duce_Now();
    void Play_Game_Sound_Now();
    // Timed sequences.
    Sequence Voice_Welcome();
    Sequence Voice_Score(int p1, int p2);
    Sequence Play_Game(int cc);
    Sequence Play_Service(int cc);
    Sequence Win_Voice();

    void play(Sound_Source* source, const char* call);
    void play_country(int code);
    Sound_Source* country(int code) const;
    static void stop(Sound_Source* source);

    static constexpr int slot_count = 15;
    using Slot = Sound_Source* Voice_System::*;
    static const Slot slot_table[slot_count];

    std::vector<Sound_Source*> voice_countries_;
    Sound_Source* voice_15_ = nullptr;
    Sound_Source* voice_30_ = nullptr;
    Sound_Source* voice_40_ = nullptr;
    Sound_Source* voice_advantage_ = nullptr;
    Sound_Source* voice_deuce_ = nullptr;
    Sound_Source* voice_out_ = nullptr;
    Sound_Source* voice_fault_ = nullptr;
    Sound_Source* voice_double_fault_ = nullptr;
    Sound_Source* welcome_match_ = nullptr;
    Sound_Source* welcome_tournament_ = nullptr;
    Sound_Source* congratulations_ = nullptr;
    Sound_Source* versus_ = nullptr;
    Sound_Source* won_the_match_ = nullptr;
    Sound_Source* game_ = nullptr;
    Sound_Source* to_service_ = nullptr;
    const Match_Controller* match_ = nullptr;
    int country_code_ = 0;
    int score_index_ = 0;
};

}  // namespace deuce
