#pragma once
// Minimal partner: records the announcer's calls of the match in order with their game time; the
// full announcer (voice bank and timed sequences) replaces it.
#include "match/call_log.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Voice_System : public Behaviour {
public:
    static void describe(Describer<Voice_System>& d);

    void Play_Voice_Welcome();
    void Play_Service_Sound(int Contry_Code);
    // The country, then the score: 0 fifteen, 1 thirty, 2 forty, 3 advantage.
    void Play_Voice_Score(int CCode, int S_Index);
    // Deuce (called with 4).
    void Play_Voice_Score(int SIndex);
    void Play_Game_Sound(int CCode);
    void Play_Win_Voice(int C_Code);
    void Play_Fault_Voice();
    void Play_Double_Fault_Voice();

    Call_Log log;
};

}  // namespace deuce
