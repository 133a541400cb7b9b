/*
 * Appends calls to one list in order of arrival and answers questions about them by operation
 * name. The longer add forms build on the shortest one and then fill in the arguments.
 */
#include "match/call_log.h"

namespace deuce {

Recorded_Call& Call_Log::add(const char* operation, double time) {
    // The returned reference lets the caller fill in text or flag, but a later add that grows the
    // list, or clear, makes it invalid.
    Recorded_Call& c = calls_.emplace_back();
    c.operation = operation;
    c.time = time;
    return c;
}

Recorded_Call& Call_Log::add(const char* operation, double time, int a) {
    Recorded_Call& c = add(operation, time);
    c.args[0] = a;
    c.arg_count = 1;
    return c;
}

Recorded_Call& Call_Log::add(const char* operation, double time, int a, int b) {
    Recorded_Call& c = add(operation, time);
    c.args[0] = a;
    c.args[1] = b;
    c.arg_count = 2;
    return c;
}

int Call_Log::count(std::string_view operation) const {
    int n = 0;
    for (const Recorded_Call& c : calls_)
        if (operation == c.operation) ++n;
    return n;
}

const Recorded_Call* Call_Log::last(std::string_view operation) const {
    // Counts down from the size and reads i - 1, because an unsigned index could not drop below 0
    // to end the loop.
    for (std::size_t i = calls_.size(); i > 0; --i)
        if (operation == calls_[i - 1].operation) return &calls_[i - 1];
    return nullptr;
}

}  // namespace deuce
