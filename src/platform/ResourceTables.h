#pragma once
// Text lookups shared by the Russian tables and the English language module.
// Form and control names are compared without regard to ASCII case, as the
// framework and the INI file both compare them.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

using StringsById = std::unordered_map<int, std::string>;

class CaptionTable {
public:
    // False when that form already has that control.
    bool Add(std::string_view form, std::string_view control, std::string caption);
    const std::string* Find(std::string_view form, std::string_view control) const;

private:
    static std::string Key(std::string_view form, std::string_view control);
    std::map<std::string, std::string, std::less<>> captions_;
};

struct ResourceTables {
    StringsById strings;
    CaptionTable captions;
};

// The compiled-in Russian texts, joined once on first use.
const ResourceTables& RussianTables();
