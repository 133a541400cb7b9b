/*
 * The constructor hands `this` to the logger as the hook's user pointer, so the object must stay
 * where it is until the destructor clears the hook.
 */
#include "support/log_capture.h"

namespace deuce {

Log_Capture::Log_Capture(std::string tag) : tag_(std::move(tag)) {
    log_set_stderr(false);
    log_set_hook(&Log_Capture::hook, this);
}

Log_Capture::~Log_Capture() {
    log_set_hook(nullptr, nullptr);
    log_set_stderr(true);
}

std::vector<std::string> Log_Capture::errors() const {
    std::vector<std::string> out;
    for (const Log_Entry& e : entries_)
        if (e.level == Log_Level::Error) out.push_back(e.text);
    return out;
}

void Log_Capture::hook(Log_Level level, const char* tag, std::string_view text, void* user) {
    Log_Capture& self = *static_cast<Log_Capture*>(user);
    // tag_ is a std::string, so this compares the characters, not the pointers.
    if (!self.tag_.empty() && self.tag_ != tag) return;
    self.entries_.push_back(Log_Entry{level, tag, std::string(text)});
}

}  // namespace deuce
