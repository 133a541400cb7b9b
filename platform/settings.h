#pragma once
// Settings of the outside services: a key = value file, assets/settings.ini, that the player can
// override line by line with <data dir>/settings.ini. The lines are read by inih:
//
//   # a comment
//   promo.feed_web = https://example.com/CrossPromoWeb.xml   ; a comment too
//   [download]
//   timeout = 30                                               (download.timeout)
//
// Only the keys listed in settings.cpp are known; an unknown key, a value of the wrong form, a line
// that is not "key = value" or is too long is logged with file:line and skipped, so the value from
// before (or the getter's default) stays; past 20 such lines a file's problems are only counted.
// Only a regular file of at most 64 KiB is read (a FIFO or a device is refused, never waited on).
// Secret values (the analytics key) never reach the log.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"

namespace deuce {

class Assets;

class Settings {
public:
    // Reads settings.ini from the assets, then from data_dir when that is not empty.
    void load(const Assets& assets, const std::filesystem::path& data_dir);
    // Reads one file over what is there. False, and why, when it cannot be opened or is not a
    // regular file of bounded size (nothing is logged: a missing override is normal).
    bool load_file(const std::filesystem::path& file, std::string* why = nullptr);
    // Sets one value as if read from a file; false (and a log line) for an unknown key or a bad value.
    bool set(std::string_view key, std::string_view value);

    bool has(std::string_view key) const;
    std::string text(std::string_view key, std::string_view fallback = {}) const;
    int integer(std::string_view key, int fallback) const;
    double real(std::string_view key, double fallback) const;
    bool flag(std::string_view key, bool fallback) const;
    // An address for the downloader: http, https and file addresses as written; a plain path names a
    // file in the assets and comes back as its file:// address. Empty when unset or not found.
    std::string address(std::string_view key) const;
    // The same reading for an address written elsewhere (a scene field).
    std::string resolve(std::string_view value) const;

private:
    struct Value {
        std::string key;
        std::string text;
    };
    struct Reading;
    // Empty when the value was taken, else what is wrong, for the log.
    std::string assign(std::string_view key, std::string_view value);
    const Value* find(std::string_view key) const;

    const Assets* assets_ = nullptr;
    std::vector<Value> values_;
};

// Time-outs from the download.* settings and the size limit of size_key, over the given defaults.
Download_Limits download_limits(const Settings& settings, std::string_view size_key,
                                const Download_Limits& defaults = Download_Limits());

}  // namespace deuce
