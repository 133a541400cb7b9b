/*
 * Holds two lists indexed by country code and answers lookups in them. Scene loading fills the
 * flags and any authored names, then awake() reads the catalogue if there are still no names.
 * Lookups check the code against the list's size and log a miss, so callers need only test for
 * null.
 */
#include "match/countries_list.h"

#include <fstream>

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_assets.h"

namespace deuce {

void Countries_List::describe(Describer<Countries_List>& d) {
    d.field("Country_Names", &Countries_List::Country_Names);
    // Loading replaces the whole list and stores the asset store that flag() decodes with. A path
    // that fails stops the load, with the pictures before it already in the list.
    d.custom("Country_Sprites", "picture list",
             [](Countries_List& c, std::string_view text, Load_Context& ctx, std::string& error) {
                 c.Country_Sprites.clear();
                 c.assets_ = &ctx.engine().render_assets();
                 for (std::string_view path : split_list(text)) {
                     const Image* image = c.assets_->image_named(path, error);
                     if (!image) return false;
                     c.Country_Sprites.push_back(image);
                 }
                 return true;
             });
    d.field("Catalogue", &Countries_List::Catalogue);
}

void Countries_List::awake() {
    if (!Country_Names.empty() || Catalogue.empty()) return;
    const std::filesystem::path file = engine().assets().find(Catalogue);
    if (file.empty()) {
        log_error("match", "Countries_List: no catalogue at '%s'", Catalogue.c_str());
        return;
    }
    // The result is not used: a catalogue with bad lines or gaps still supplies the names it does
    // have.
    read_country_names(file.string(), Country_Names);
}

// The pointer leads into Country_Names itself, so it holds only while that list is unchanged. A
// code the catalogue skipped gives an empty string, not null.
const std::string* Countries_List::name(int code, const char* caller) const {
    if (code >= 0 && static_cast<std::size_t>(code) < Country_Names.size())
        return &Country_Names[static_cast<std::size_t>(code)];
    log_warning("match", "%s: no country name for code %d (the list has %zu); left out", caller, code,
                Country_Names.size());
    return nullptr;
}

// assets_ is null when no picture list was loaded, so entries put in by other code are returned
// without being made ready.
const Image* Countries_List::flag(int code, const char* caller) const {
    const Image* image = code >= 0 && static_cast<std::size_t>(code) < Country_Sprites.size()
                             ? Country_Sprites[static_cast<std::size_t>(code)]
                             : nullptr;
    if (!image)
        log_warning("match", "%s: no flag for country code %d (the list has %zu); left out", caller, code,
                    Country_Sprites.size());
    else if (assets_)
        assets_->make_ready(image);
    return image;
}

bool read_country_names(const std::string& file, std::vector<std::string>& names) {
    std::ifstream in(file);
    if (!in) {
        log_error("match", "%s: cannot read the country catalogue", file.c_str());
        return false;
    }
    // Cleared only once the file is open, so an unreadable file leaves the caller's names as they
    // were.
    names.clear();
    std::vector<bool> seen;
    std::string line;
    int line_number = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++line_number;
        // getline removes only the newline, so a file with Windows line ends would leave a
        // carriage return in the name or make a blank line look filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
        int code = -1;
        if (tab1 == std::string::npos || !parse_int(std::string_view(line).substr(0, tab1), code) || code < 0) {
            log_error("match", "%s:%d: expected a country code and a tab", file.c_str(), line_number);
            ok = false;
            continue;
        }
        // For "7<tab>Spain<tab>ES" the tabs are at 1 and 7, so 5 characters are taken from
        // position 2. Without a second tab the name runs to the end of the line.
        const std::string name = line.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1);
        if (name.empty()) {
            log_error("match", "%s:%d: country %d has no name", file.c_str(), line_number, code);
            ok = false;
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(code);
        // Codes may come in any order: a first line with code 5 makes six entries, and 0 to 4 stay
        // empty until their own lines arrive.
        if (names.size() <= k) {
            names.resize(k + 1);
            seen.resize(k + 1, false);
        }
        // The later name wins, and a repeat does not make the result false.
        if (seen[k]) log_warning("match", "%s:%d: country %d named again", file.c_str(), line_number, code);
        names[k] = name;
        seen[k] = true;
    }
    // Codes 0, 1 and 3 give four entries, an error for 2 and false. A file with no entries passes
    // with an empty list.
    for (std::size_t k = 0; k < seen.size(); ++k) {
        if (seen[k]) continue;
        log_error("match", "%s: no name for country %zu", file.c_str(), k);
        ok = false;
    }
    return ok;
}

}  // namespace deuce
