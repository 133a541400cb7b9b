#pragma once
// Collects the log lines written while it lives (optionally of one tag) and keeps standard error
// quiet meanwhile.
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace deuce {

struct Log_Entry {
    Log_Level level;
    std::string tag;
    std::string text;
};

class Log_Capture {
public:
    // An empty tag takes every line.
    explicit Log_Capture(std::string tag = "");
    ~Log_Capture();
    Log_Capture(const Log_Capture&) = delete;
    Log_Capture& operator=(const Log_Capture&) = delete;

    const std::vector<Log_Entry>& entries() const { return entries_; }
    std::vector<std::string> errors() const;
    void clear() { entries_.clear(); }

private:
    static void hook(Log_Level level, const char* tag, std::string_view text, void* user);
    std::string tag_;
    std::vector<Log_Entry> entries_;
};

}  // namespace deuce
