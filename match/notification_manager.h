#pragma once
// Minimal partner: records the banner requests of the match; the full animated banner replaces it.
#include <string>
#include <string_view>

#include "match/call_log.h"
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Notification_Manager : public Behaviour {
public:
    static void describe(Describer<Notification_Manager>& d);

    // Starts showing S; "FAULT" is the only instant one.
    void Show_Notification(std::string_view S, bool isInstant = false);

    std::string Shown_Text;  // the latest request's text
    Call_Log log;            // "Show_Notification" with text and flag
};

}  // namespace deuce
