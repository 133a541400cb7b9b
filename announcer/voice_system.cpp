/*
 * Turns match events into spoken calls. On awake the chosen voice's sources are copied into the
 * country list and the slots, which the rest only reads. An entry point first reports to the
 * observer, then plays a call at once, starts a sequence, or stores its arguments and schedules a
 * delayed op by name. These routes all end in play, where a missing source is skipped. The delayed
 * ops share one stored country code and score index, while most sequences carry their own copies.
 */
#include "announcer/voice_system.h"

#include <algorithm>

#include "announcer/announcer_waits.h"
#include "game/keys.h"
#include "match/match_controller.h"
#include "platform/audio.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace deuce {

// Position k of a fixed-call list fills slot k.
const Voice_System::Slot Voice_System::slot_table[slot_count] = {
    &Voice_System::voice_15_,        &Voice_System::voice_30_,
    &Voice_System::voice_40_,        &Voice_System::voice_advantage_,
    &Voice_System::voice_deuce_,     &Voice_System::voice_out_,
    &Voice_System::voice_fault_,     &Voice_System::voice_double_fault_,
    &Voice_System::welcome_match_,   &Voice_System::welcome_tournament_,
    &Voice_System::congratulations_, &Voice_System::versus_,
    &Voice_System::won_the_match_,   &Voice_System::game_,
    &Voice_System::to_service_,
};

void Voice_System::describe(Describer<Voice_System>& d) {
    d.field("Stock_Male_Countries", &Voice_System::Stock_Male_Countries);
    d.field("Stock_Female_Countries", &Voice_System::Stock_Female_Countries);
    d.field("Stock_Male_Others", &Voice_System::Stock_Male_Others);
    d.field("Stock_Female_Others", &Voice_System::Stock_Female_Others);
    d.op("Play_Voice_Welcome", &Voice_System::Play_Voice_Welcome);
    d.op("Stop_Voice_Welcome", &Voice_System::Stop_Voice_Welcome);
    d.op("Play_Fault_Voice", &Voice_System::Play_Fault_Voice);
    d.op("Play_Double_Fault_Voice", &Voice_System::Play_Double_Fault_Voice);
    // This op and the two after it are scheduled by invoke with the same strings, so a rename here
    // must be matched in Play_Voice_Score and Play_Game_Sound.
    d.op("Play_Score_Now", &Voice_System::Play_Score_Now);
    d.op("Play_Duce_Now", &Voice_System::Play_Duce_Now);
    d.op("Play_Game_Sound_Now", &Voice_System::Play_Game_Sound_Now);
}

Voice_System::Voice_System() = default;

// Voice_Type has to be read before Load_All_Voices, which picks the lists by it. The controller
// may be absent, so match_ is tested for null where the welcome is played or stopped.
void Voice_System::awake() {
    Voice_Type = engine().prefs().read_int(keys::voice_type, 0);
    match_ = match_controller(scene());
    Load_All_Voices();
}

// Countries are appended, so a position equals the country code only because the list starts
// empty; a second run would leave the first voice's codes in front.
void Voice_System::Load_All_Voices() {
    const bool female = Voice_Type != 0;
    const std::vector<Sound_Source*>& countries = female ? Stock_Female_Countries : Stock_Male_Countries;
    const std::vector<Sound_Source*>& others = female ? Stock_Female_Others : Stock_Male_Others;
    voice_countries_.insert(voice_countries_.end(), countries.begin(), countries.end());
    // A short list fills the leading slots and surplus entries are ignored: with 13 sources,
    // positions 0 to 12 are set while game_ and to_service_ stay null.
    const int filled = std::min(slot_count, static_cast<int>(others.size()));
    for (int k = 0; k < filled; ++k) this->*slot_table[k] = others[static_cast<std::size_t>(k)];
    if (filled < slot_count)
        log_warning("announcer", "the %s voice has %d of %d fixed calls; the calls after them stay silent",
                    female ? "female" : "male", filled, slot_count);
}

const Sound_Source* Voice_System::slot(int position) const {
    return position >= 0 && position < slot_count ? this->*slot_table[position] : nullptr;
}

// --- playing ---

void Voice_System::play(Sound_Source* source, const char* call) {
    // The caller is not told of a skip, so a sequence still waits out the missing call's time
    // before its next step.
    if (!source) {
        log_warning("announcer", "no '%s' call in the chosen voice; skipped", call);
        return;
    }
    source->play();
    // A source without a readable clip stays silent (the audio side logs it once).
    if (on_call && source->is_playing()) on_call(*source);
}

// With 20 countries loaded, codes 0 to 19 find an entry, while -1 and 20 give null.
Sound_Source* Voice_System::country(int code) const {
    return code >= 0 && static_cast<std::size_t>(code) < voice_countries_.size()
               ? voice_countries_[static_cast<std::size_t>(code)]
               : nullptr;
}

void Voice_System::play_country(int code) {
    Sound_Source* source = country(code);
    // Checked here as well as in play so that the log can give the code and the list size.
    if (!source) {
        log_warning("announcer", "no call for country %d in the chosen voice (it has %zu); skipped", code,
                    voice_countries_.size());
        return;
    }
    play(source, "country");
}

void Voice_System::stop(Sound_Source* source) {
    if (source) source->stop();
}

// --- entry points ---

void Voice_System::Play_Voice_Welcome() {
    if (calls) calls->on_call({"Play_Voice_Welcome", clock().time()});
    start_sequence(Voice_Welcome());
}

void Voice_System::Stop_Voice_Welcome() {
    if (calls) calls->on_call({"Stop_Voice_Welcome", clock().time()});
    // Delayed score, deuce and game calls already scheduled still run.
    stop_all_sequences();
    // The sequences are ended before the sources are silenced, so no later welcome step can start
    // another call.
    stop(welcome_tournament_);
    stop(welcome_match_);
    // The countries are looked up from the match state as it is now, so the sources reached are
    // those of the current codes.
    if (match_) {
        stop(country(match_->state().Country_Player));
        stop(versus_);
        stop(country(match_->state().Country_AI));
    } else {
        stop(versus_);
    }
}

// The op is scheduled by name alone, so the arguments travel in the fields. If (3, 0) is followed
// by (5, 1) within the lead, both delayed steps say country 5 and thirty.
void Voice_System::Play_Voice_Score(int CCode, int S_Index) {
    if (calls) calls->on_call({"Play_Voice_Score", clock().time(), {CCode, S_Index}, 2});
    country_code_ = CCode;
    score_index_ = S_Index;
    invoke("Play_Score_Now", announcer_waits::score_lead);
}

void Voice_System::Play_Voice_Score(int SIndex) {
    if (calls) calls->on_call({"Play_Voice_Score", clock().time(), {SIndex}, 1});
    // Play_Duce_Now does not read the index, but storing it replaces the one a pending
    // Play_Score_Now will use.
    score_index_ = SIndex;
    invoke("Play_Duce_Now", announcer_waits::deuce_lead);
}

void Voice_System::Play_Game_Sound(int CCode) {
    if (calls) calls->on_call({"Play_Game_Sound", clock().time(), {CCode}, 1});
    country_code_ = CCode;
    invoke("Play_Game_Sound_Now", announcer_waits::game_lead);
}

void Voice_System::Play_Service_Sound(int country_code) {
    if (calls) calls->on_call({"Play_Service_Sound", clock().time(), {country_code}, 1});
    // The code goes straight into the sequence and not through country_code_, so later calls
    // cannot change who is named.
    start_sequence(Play_Service(country_code));
}

void Voice_System::Play_Fault_Voice() {
    if (calls) calls->on_call({"Play_Fault_Voice", clock().time()});
    play(voice_fault_, "fault");
}

void Voice_System::Play_Double_Fault_Voice() {
    if (calls) calls->on_call({"Play_Double_Fault_Voice", clock().time()});
    play(voice_double_fault_, "double fault");
}

void Voice_System::Play_Win_Voice(int C_Code) {
    if (calls) calls->on_call({"Play_Win_Voice", clock().time(), {C_Code}, 1});
    country_code_ = C_Code;
    start_sequence(Win_Voice());
}

// The fields are copied into the sequence's parameters here; calls made after this moment no
// longer affect this announcement.
void Voice_System::Play_Score_Now() { start_sequence(Voice_Score(country_code_, score_index_)); }

void Voice_System::Play_Duce_Now() { play(voice_deuce_, "deuce"); }

void Voice_System::Play_Game_Sound_Now() { start_sequence(Play_Game(country_code_)); }

// --- sequences ---

Sequence Voice_System::Voice_Welcome() {
    if (!match_) {
        log_warning("announcer", "no Game_Manager on the main camera; the welcome is skipped");
        co_return;
    }
    // Zero selects the single-match greeting and any other type the tournament one; each has its
    // own wait before the first country.
    if (match_->state().Match_Type == 0) {
        play(welcome_match_, "welcome to the match");
        co_await wait(announcer_waits::welcome_match);
    } else {
        play(welcome_tournament_, "welcome to the tournament");
        co_await wait(announcer_waits::welcome_tournament);
    }
    // The codes are read at the step that says them.
    play_country(match_->state().Country_Player);
    co_await wait(announcer_waits::country);
    play(versus_, "versus");
    co_await wait(announcer_waits::versus);
    play_country(match_->state().Country_AI);
}

Sequence Voice_System::Voice_Score(int p1, int p2) {
    play_country(p1);
    co_await wait(announcer_waits::country);
    switch (p2) {
        case 0:
            play(voice_15_, "fifteen");
            break;
        case 1:
            play(voice_30_, "thirty");
            break;
        case 2:
            play(voice_40_, "forty");
            break;
        // Takes every index outside 0 to 2, negative ones included, so a country is always
        // followed by some score call.
        default:
            play(voice_advantage_, "advantage");
            break;
    }
}

Sequence Voice_System::Play_Game(int cc) {
    // This wait comes on top of the lead already spent in Play_Game_Sound. The country was fixed
    // between the two, when Play_Game_Sound_Now started the sequence.
    co_await wait(announcer_waits::game_lead_more);
    play(game_, "game");
    co_await wait(announcer_waits::game);
    play_country(cc);
}

Sequence Voice_System::Play_Service(int cc) {
    play_country(cc);
    co_await wait(announcer_waits::country);
    play(to_service_, "to serve");
}

Sequence Voice_System::Win_Voice() {
    // The lead is part of the sequence, not an invoke, so Stop_Voice_Welcome cancels a win
    // announcement even before its first word.
    co_await wait(announcer_waits::win_lead);
    play(congratulations_, "congratulations");
    co_await wait(announcer_waits::congratulations);
    play_country(country_code_);  // read now: a later call may have changed it
    co_await wait(announcer_waits::country);
    play(won_the_match_, "won the match");
}

}  // namespace deuce
