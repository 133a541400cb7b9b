#pragma once
// Debug log: standard error plus a log file in the data directory.
// Lines are for developers only and never reach the player.
#include <filesystem>
#include <string_view>

namespace deuce {

enum class Log_Level { Info, Warning, Error };

// printf-style; the tag names the subsystem ("prefs", "scene", ...).
void log_info(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void log_warning(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void log_error(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void log_line(Log_Level level, const char* tag, std::string_view text);

// Sends lines to this file too (appended). An unwritable file is reported once and skipped.
void log_open_file(const std::filesystem::path& file);
void log_close_file();
// Standard error output on or off (tests keep it quiet).
void log_set_stderr(bool on);

// Counts since start; tests and the journey check read these.
int log_error_count();
int log_warning_count();

// Tests capture lines; pass nullptr to stop. Called after the line is formatted.
using Log_Hook = void (*)(Log_Level level, const char* tag, std::string_view text, void* user);
void log_set_hook(Log_Hook hook, void* user);

}  // namespace deuce
