/*
 * Keeps the profile list in memory in step with its section of the settings file, and writes,
 * reads and erases the section of each profile. Load fills the list that Save and Delete then
 * change and write back through WriteList. Both take a copy of the list first, so that an
 * exception from the file restores it and becomes a failed result with a message.
 */
#include "window/model/PollProfiles.h"

#include <stdexcept>

#include "window/model/ProfileNames.h"
#include "platform/FormatFloat.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

namespace {

constexpr const char* kProfilesSection = "Profiles";
constexpr int kProfileKeys = 6;

FileWriteResult WriteFailed(const std::exception& error)
{
    return FileWriteResult::Failed(LoadStr(kTextProfileWriteFailed) + error.what());
}

} // namespace

void TPollProfiles::Load()
{
    names_.clear();
    for (const std::string& key : settings_.ReadSection(kProfilesSection))
        names_.push_back(settings_.ReadString(kProfilesSection, key, ""));
}

// Key i of "Profiles" is item i of the list. The keys are overwritten before
// the surplus ones go, so that a write failing half-way loses no name.
void TPollProfiles::WriteList()
{
    if (names_.empty()) {
        settings_.EraseSection(kProfilesSection);
        return;
    }
    for (std::size_t i = 0; i < names_.size(); ++i)
        settings_.WriteString(kProfilesSection, std::to_string(i), names_[i]);
    // With two names, keys "2" and "01" both go: the first is past the end, and the second is not
    // the plain form of its number. Load would otherwise take either as one more profile. A key
    // that is no number reads as -1 and goes too.
    for (const std::string& key : settings_.ReadSection(kProfilesSection)) {
        const int index = StrToIntDef(key, -1);
        if (index < 0 || static_cast<std::size_t>(index) >= names_.size() || std::to_string(index) != key)
            settings_.DeleteKey(kProfilesSection, key);
    }
}

void TPollProfiles::EraseProfileKeys(const std::string& name)
{
    if (!settings_.SectionExists(name))
        return;
    // All six parameter keys go, so that a shorter list saved next leaves no old tail: with three
    // new names, loading stops at the missing key "3".
    for (int i = 0; i < kProfileKeys; ++i)
        settings_.DeleteKey(name, std::to_string(i));
    settings_.DeleteKey(name, "ComboRedIndex");
    settings_.DeleteKey(name, "ComboBlueIndex");
}

FileWriteResult TPollProfiles::Save(const std::string& name, const PollProfile& profile)
{
    if (const auto refusal = ProfileNameRefusal(name))
        return FileWriteResult::Failed(*refusal);
    const bool overwrite = ProfileExists(names_, name);
    const std::vector<std::string> before = names_;
    try {
        // The profile's own keys first: a name the file cannot hold fails
        // before the list names it.
        if (overwrite)
            EraseProfileKeys(name);
        // Names past the sixth are not written.
        for (std::size_t i = 0; i < profile.names.size() && i < kProfileKeys; ++i)
            settings_.WriteString(name, std::to_string(i), profile.names[i]);
        settings_.WriteInteger(name, "ComboRedIndex", profile.redIndex);
        settings_.WriteInteger(name, "ComboBlueIndex", profile.blueIndex);
        // An overwritten profile is already listed, and its entry keeps the spelling it had, since
        // names match without regard to case.
        if (!overwrite) {
            names_.push_back(name);
            WriteList();
        }
        return {};
    } catch (const std::exception& error) {
        names_ = before;
        return WriteFailed(error);
    }
}

LoadedPollProfile TPollProfiles::LoadProfile(const std::string& name, const TParametersDescription& pm) const
{
    LoadedPollProfile loaded;
    if (name.empty())
        return loaded;
    // The old format is ruled out before the values are taken for parameter names.
    if (IsOldFormatProfile(name)) {
        loaded.oldFormat = true;
        return loaded;
    }
    // Undefined names do not end the loop, they go to the unavailable list; an empty value does,
    // whatever follows it.
    for (int i = 0; i < kProfileKeys; ++i) {
        const std::string param = settings_.ReadString(name, std::to_string(i), "");
        if (param.empty())
            break;
        (pm.IsParamDefined(param) ? loaded.selected : loaded.unavailable).push_back(param);
    }
    // A selector holds "none" and the six names; any other index means none.
    const auto curveIndex = [&](const char* key) {
        // Indexes 0 to 6 are kept; -1 or 7 becomes 0.
        const int index = settings_.ReadInteger(name, key, 0);
        return index >= 0 && index <= kProfileKeys ? index : 0;
    };
    loaded.redIndex = curveIndex("ComboRedIndex");
    loaded.blueIndex = curveIndex("ComboBlueIndex");
    return loaded;
}

FileWriteResult TPollProfiles::Delete(std::size_t index)
{
    // An index past the list is no error: nothing is changed and success is returned.
    if (index >= names_.size())
        return {};
    const std::vector<std::string> before = names_;
    try {
        // The list comes from the file and may hold a name such as "Settings". Its entry is
        // removed below, but the program's own section is not erased.
        if (!names_[index].empty() && !ProfileNameRefusal(names_[index]))
            settings_.EraseSection(names_[index]);
        names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(index));
        WriteList();
        return {};
    } catch (const std::exception& error) {
        names_ = before;
        return WriteFailed(error);
    }
}

bool TPollProfiles::IsOldFormatProfile(const std::string& name) const
{
    if (name.empty())
        return false;
    // The key count only limits how many numbered keys are tried. Three names and two selectors
    // make five, so "0" to "4" are read; the missing ones give -1, and the selectors' integers are
    // not looked at.
    const std::size_t keys = settings_.ReadSection(name).size();
    for (std::size_t i = 0; i < keys; ++i)
        if (StrToIntDef(settings_.ReadString(name, std::to_string(i), ""), -1) != -1)
            return true;
    return false;
}
