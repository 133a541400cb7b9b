#pragma once
// What the partners of the match record about the calls they receive: the operation's name, its
// arguments and the game time, in order. Tests read it; the full partners fill one only when a test
// (or a trace) hands them one.
#include <string>
#include <string_view>
#include <vector>

namespace deuce {

struct Recorded_Call {
    const char* operation = "";  // a string literal: the operation's name
    int args[2] = {0, 0};        // integer arguments, the first arg_count of them
    int arg_count = 0;
    std::string text;            // a text argument, if any
    bool flag = false;           // a boolean argument, if any
    double time = 0.0;           // game seconds when the call arrived
};

class Call_Log {
public:
    Call_Log() { calls_.reserve(256); }

    Recorded_Call& add(const char* operation, double time);
    Recorded_Call& add(const char* operation, double time, int a);
    Recorded_Call& add(const char* operation, double time, int a, int b);

    const std::vector<Recorded_Call>& calls() const { return calls_; }
    int count(std::string_view operation) const;
    // The latest call of that operation; null when there was none.
    const Recorded_Call* last(std::string_view operation) const;
    void clear() { calls_.clear(); }

private:
    std::vector<Recorded_Call> calls_;
};

}  // namespace deuce
