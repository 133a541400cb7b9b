/*
 * Formats messages and sends each line to standard error, an optional file and an optional hook,
 * counting warnings and errors on the way. The printf-style calls go through vlog to log_line,
 * which does the counting and writing; text that is already complete can enter there directly. All
 * of them share one state object, which also holds the open file and the hook.
 */
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/append_file.h"

namespace deuce {
namespace {

// The log is the one process-wide sink the engine keeps; it lives for the whole run.
struct Log_State {
    std::FILE* file = nullptr;
    bool to_stderr = true;
    int errors = 0;
    int warnings = 0;
    Log_Hook hook = nullptr;
    void* hook_user = nullptr;
};

Log_State& state() {
    // Built on the first call, so a message logged while other globals are still being initialised
    // finds it ready.
    static Log_State s;
    return s;
}

const char* level_name(Log_Level level) {
    switch (level) {
        case Log_Level::Info:
            return "info";
        case Log_Level::Warning:
            return "WARNING";
        case Log_Level::Error:
            return "ERROR";
    }
    return "?";
}

void vlog(Log_Level level, const char* tag, const char* fmt, va_list args) {
    // A formatted message is cut to 1023 characters plus the terminator; text given straight to
    // log_line has no such limit.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    log_line(level, tag, buffer);
}

}  // namespace

void log_line(Log_Level level, const char* tag, std::string_view text) {
    Log_State& s = state();
    if (level == Log_Level::Error) ++s.errors;
    if (level == Log_Level::Warning) ++s.warnings;
    // The view need not end in a zero byte, so its length is passed as the precision for %.*s.
    const int length = static_cast<int>(text.size());
    if (s.to_stderr) std::fprintf(stderr, "[%s] %s: %.*s\n", level_name(level), tag, length, text.data());
    if (s.file) {
        std::fprintf(s.file, "[%s] %s: %.*s\n", level_name(level), tag, length, text.data());
        // Flushed per line, so lines already logged are not left in the stdio buffer if the
        // process dies.
        std::fflush(s.file);
    }
    if (s.hook) s.hook(level, tag, text, s.hook_user);
}

void log_info(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vlog(Log_Level::Info, tag, fmt, args);
    va_end(args);
}

void log_warning(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vlog(Log_Level::Warning, tag, fmt, args);
    va_end(args);
}

void log_error(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vlog(Log_Level::Error, tag, fmt, args);
    va_end(args);
}

void log_open_file(const std::filesystem::path& file) {
    // Closing first also clears the pointer, so if opening fails the warning below reaches
    // standard error and the hook without touching a closed file.
    log_close_file();
    std::string problem;
    std::FILE* f = open_append_file(file, problem);
    if (!f) {
        log_warning("log", "cannot write the log file %s (%s); logging to standard error only", file.c_str(),
                    problem.c_str());
        return;
    }
    state().file = f;
}

void log_close_file() {
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}

void log_set_stderr(bool on) { state().to_stderr = on; }
int log_error_count() { return state().errors; }
int log_warning_count() { return state().warnings; }

void log_set_hook(Log_Hook hook, void* user) {
    state().hook = hook;
    state().hook_user = user;
}

}  // namespace deuce
