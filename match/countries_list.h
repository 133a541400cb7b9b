#pragma once
// The country names and flags, indexed by country code. Names come from the scene or, when none are
// authored, from the country catalogue; flags are pictures by asset path.
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Render_Assets;
struct Image;

class Countries_List : public Behaviour {
public:
    static void describe(Describer<Countries_List>& d);

    std::vector<std::string> Country_Names;     // entry k names country k
    std::vector<const Image*> Country_Sprites;  // entry k is the flag of country k (not owned)
    // Asset path of a catalogue (code <tab> name <tab> ...); read at creation when no names are authored.
    std::string Catalogue;

    // The name and flag of a country; null, with one log line naming the caller, for a code outside
    // the list (or a flag entry left empty). Flags are decoded when first asked for, so ask when
    // the scene or page that shows them opens.
    const std::string* name(int code, const char* caller) const;
    const Image* flag(int code, const char* caller) const;

protected:
    void awake() override;

private:
    Render_Assets* assets_ = nullptr;  // where the flags decode
};

// Reads the names of a country catalogue into names, indexed by code. Bad lines are logged with the
// file and line and skipped; false when the file cannot be read or a code is missing.
bool read_country_names(const std::string& file, std::vector<std::string>& names);

}  // namespace deuce
