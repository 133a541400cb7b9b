#pragma once
// Records what a partner of the match is told (see match/call_observer.h), in order, for the tests
// to read.
#include <string>
#include <string_view>
#include <vector>

#include "match/call_observer.h"

namespace deuce {

struct Recorded_Call {
    const char* operation = "";
    int args[2] = {0, 0};
    int arg_count = 0;
    std::string text;
    bool flag = false;
    double time = 0.0;
};

class Call_Log : public Call_Observer {
public:
    Call_Log() { calls_.reserve(256); }

    void on_call(const Call_Note& call) override;

    const std::vector<Recorded_Call>& calls() const { return calls_; }
    int count(std::string_view operation) const;
    // The latest call of that operation; null when there was none.
    const Recorded_Call* last(std::string_view operation) const;
    void clear() { calls_.clear(); }

private:
    std::vector<Recorded_Call> calls_;
};

}  // namespace deuce
