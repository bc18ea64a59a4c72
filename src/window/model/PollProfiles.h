#pragma once
// Named copies of the poll list in the settings file: section "Profiles" lists
// the names under keys "0", "1", ...; each profile's own section holds the
// parameter names under "0".."5" and the two curve selectors under
// "ComboRedIndex" and "ComboBlueIndex". Every write that fails is reported.
#include <optional>
#include <string>
#include <vector>

#include "device/ParametersDescription.h"
#include "lib/FileWriteResult.h"

class IniFile;

struct PollProfile {
    std::vector<std::string> names; // at most six
    int redIndex = 0;
    int blueIndex = 0;
};

struct LoadedPollProfile {
    bool oldFormat = false; // refused: text 196
    std::vector<std::string> selected;    // names the map defines, in order
    std::vector<std::string> unavailable; // names it does not
    int redIndex = 0;
    int blueIndex = 0;
};

class TPollProfiles {
public:
    // The file must outlive this object.
    explicit TPollProfiles(IniFile& settings) : settings_(settings) {}

    // Reads the list from section "Profiles" (file order; a missing value an empty name).
    void Load();
    const std::vector<std::string>& Names() const { return names_; }

    // A new name is appended to the list; an existing one (in any case) is
    // overwritten in place, its old parameter keys erased first. A refused name
    // changes nothing. A failure carries the message to show.
    FileWriteResult Save(const std::string& name, const PollProfile& profile);

    // Keys "0".."5" until the first missing or empty one, sorted by the map.
    LoadedPollProfile LoadProfile(const std::string& name, const TParametersDescription& pm) const;

    // Erases the profile's section and removes it from the list; the last one
    // gone removes "Profiles" too.
    FileWriteResult Delete(std::size_t index);

    // A profile of an older program: one of its values reads as an integer other than -1.
    bool IsOldFormatProfile(const std::string& name) const;

private:
    void WriteList();
    void EraseProfileKeys(const std::string& name);

    IniFile& settings_;
    std::vector<std::string> names_;
};
