#include "announcer/voice_system.h"

#include "platform/class_info.h"
#include "platform/clock.h"

namespace deuce {

void Voice_System::describe(Describer<Voice_System>& d) {
    d.op("Play_Voice_Welcome", &Voice_System::Play_Voice_Welcome);
    d.op("Play_Fault_Voice", &Voice_System::Play_Fault_Voice);
    d.op("Play_Double_Fault_Voice", &Voice_System::Play_Double_Fault_Voice);
}

void Voice_System::Play_Voice_Welcome() { log.add("Play_Voice_Welcome", clock().time()); }
void Voice_System::Play_Service_Sound(int Contry_Code) { log.add("Play_Service_Sound", clock().time(), Contry_Code); }
void Voice_System::Play_Voice_Score(int CCode, int S_Index) {
    log.add("Play_Voice_Score", clock().time(), CCode, S_Index);
}
void Voice_System::Play_Voice_Score(int SIndex) { log.add("Play_Voice_Score", clock().time(), SIndex); }
void Voice_System::Play_Game_Sound(int CCode) { log.add("Play_Game_Sound", clock().time(), CCode); }
void Voice_System::Play_Win_Voice(int C_Code) { log.add("Play_Win_Voice", clock().time(), C_Code); }
void Voice_System::Play_Fault_Voice() { log.add("Play_Fault_Voice", clock().time()); }
void Voice_System::Play_Double_Fault_Voice() { log.add("Play_Double_Fault_Voice", clock().time()); }

}  // namespace deuce
