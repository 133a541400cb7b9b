/*
 * Copies each note into a growing list that count and last search by operation name.
 */
#include "support/call_log.h"

namespace deuce {

void Call_Log::on_call(const Call_Note& call) {
    Recorded_Call& c = calls_.emplace_back();
    // Only the pointer is kept, so the name must outlive the log; the text below is copied.
    c.operation = call.operation;
    c.args[0] = call.args[0];
    c.args[1] = call.args[1];
    c.arg_count = call.arg_count;
    c.text.assign(call.text.data(), call.text.size());
    c.flag = call.flag;
    c.time = call.time;
}

int Call_Log::count(std::string_view operation) const {
    int n = 0;
    for (const Recorded_Call& c : calls_)
        if (operation == c.operation) ++n;
    return n;
}

const Recorded_Call* Call_Log::last(std::string_view operation) const {
    // Reading i - 1 keeps the unsigned index from wrapping, also on an empty log.
    for (std::size_t i = calls_.size(); i > 0; --i)
        if (operation == calls_[i - 1].operation) return &calls_[i - 1];
    return nullptr;
}

}  // namespace deuce
