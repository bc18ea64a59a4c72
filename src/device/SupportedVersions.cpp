/*
 * Holds the tables that tie board ids and firmware versions to description keys, prints them as
 * text and loads the sets they name. The text functions and the loading walk the same rows, so a
 * row added to a table shows up in both, except that the interface boards are only listed. Loading
 * reports a broken set by the exception that leaves it, not by a result. A key used by several
 * rows is loaded again for each of them.
 */
#include "device/SupportedVersions.h"

#include <algorithm>
#include <cstdio>

#include "device/DspParametersDescription.h"
#include "device/EventsDescription.h"
#include "device/MenuTexts.h"
#include "device/ParametersDescription.h"
#include "device/TavrinParametersDescription.h"

namespace {

// board; major, minor, patch, revision, day, month, year - 2000; key
constexpr tBoardDescription kPmVersions[] = {
    {7150, {4, 1, 7, 23, 21, 4, 17}, 1},   {7150, {4, 1, 7, 23, 26, 7, 18}, 3},
    {7150, {4, 1, 9, 24, 31, 10, 17}, 5},  {7150, {4, 1, 9, 24, 31, 7, 18}, 6},
    {7150, {4, 1, 10, 25, 7, 2, 19}, 7},   {7150, {4, 1, 11, 26, 29, 4, 19}, 8},
    {7150, {4, 27, 0, 27, 3, 6, 20}, 9},   {7150, {4, 28, 0, 28, 24, 8, 20}, 10},
    {7150, {4, 28, 1, 28, 9, 9, 21}, 10},  {7150, {5, 0, 0, 29, 24, 12, 21}, 10},
    {6220, {4, 2, 7, 23, 21, 4, 17}, 1},   {6220, {4, 2, 7, 23, 3, 5, 17}, 2},
    {6220, {4, 2, 8, 24, 13, 6, 17}, 2},   {6220, {4, 2, 8, 24, 27, 6, 17}, 4},
    {6220, {4, 2, 8, 25, 27, 7, 17}, 4},   {6220, {4, 2, 9, 24, 31, 10, 17}, 5},
    {6220, {4, 2, 10, 25, 7, 2, 19}, 7},   {6220, {4, 2, 11, 26, 29, 4, 19}, 8},
    {6220, {4, 27, 0, 27, 3, 6, 20}, 9},   {6220, {4, 28, 0, 28, 24, 8, 20}, 10},
    {6220, {4, 28, 1, 28, 9, 9, 21}, 10},  {6220, {5, 0, 0, 29, 24, 12, 21}, 10},
    {7250, {4, 3, 11, 26, 7, 8, 19}, 8},   {7250, {4, 27, 0, 27, 3, 6, 20}, 9},
    {7250, {4, 28, 0, 28, 24, 8, 20}, 10}, {7250, {4, 28, 1, 28, 9, 9, 21}, 10},
    {7250, {5, 0, 0, 29, 24, 12, 21}, 10},
};

// The key is a DSP set; revisions and dates are not known for the measuring module.
constexpr tBoardDescription kMmVersions[] = {
    {6130, {3, 0, 12}, 1}, {6130, {3, 1, 0}, 2}, {6230, {4, 0, 6}, 3}, {6230, {4, 0, 7}, 4},
    {6230, {4, 0, 8}, 5},  {6230, {4, 0, 9}, 6}, {6230, {5, 1, 0}, 7}, {7250, {5, 0, 7}, 4},
    {7250, {5, 0, 8}, 5},  {7250, {5, 0, 9}, 6}, {7250, {5, 1, 0}, 7},
};

// 7130 and 7131: standard design without and with HART; 6211: compact design.
constexpr tBoardDescription kDspBoards[] = {
    {7130, {}, 1},
    {7131, {}, 1},
    {6211, {}, 1},
};

// Pads with a zero to at least two digits: 9 gives "09" and 21 stays "21".
std::string TwoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

// The spans view constant arrays of static storage, so callers may keep them for as long as the
// program runs.
std::span<const tBoardDescription> SupportedPmVersions() { return kPmVersions; }
std::span<const tBoardDescription> SupportedMmVersions() { return kMmVersions; }
std::span<const tBoardDescription> SupportedDspBoards() { return kDspBoards; }

std::string GetSupportedPmVersionsText()
{
    std::string text;
    for (const tBoardDescription& row : kPmVersions) {
        const tSoftwareVersion& v = row.version;
        // Every version is padded to one width, so that the revisions stand in
        // one column whether the minor and the patch have one digit or two.
        constexpr std::size_t kVersionWidth = 7;
        std::string version = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
        // "4.1.7" has five characters and gets two spaces, while "4.28.1" gets one. The max
        // matters because resize alone would cut a version longer than the width.
        version.resize(std::max(version.size(), kVersionWidth), ' ');
        text += "  [" + std::to_string(row.boardId) + "]  " + version + "  rev" + std::to_string(v.rev) + "  @  " +
                TwoDigits(v.day) + "." + TwoDigits(v.month) + "." + std::to_string(v.year + 2000) + "\n";
    }
    return text;
}

std::string GetSupportedMmVersionsText()
{
    std::string text;
    // These rows carry no revision or date, so only the three-part version is printed.
    for (const tBoardDescription& row : kMmVersions)
        text += "  [" + std::to_string(row.boardId) + "]  " + VersionToShortText(row.version) + "\n";
    return text;
}

std::string GetSupportedDspBoardsText()
{
    std::string text;
    for (const tBoardDescription& row : kDspBoards)
        text += "  [" + std::to_string(row.boardId) + "]\n";
    return text;
}

// Replaces what `pm` and `dsp` held, so pointers and iterators taken from them earlier are invalid
// afterwards. An exception from a load ends the walk, and the object keeps whatever set it held at
// that point.
void LoadAllDescriptionSets(TParametersDescription& pm, TParametersDescription& dsp,
                            const std::function<void(unsigned key)>& alsoForPmKey)
{
    for (const tBoardDescription& row : kPmVersions) {
        pm.LoadDescription(row.descriptionKey);
        // The callback runs after `pm` has loaded the same key, so it may rely on that set.
        // Calling an empty std::function would throw, hence the test.
        if (alsoForPmKey)
            alsoForPmKey(row.descriptionKey);
    }
    // The measuring-module rows name DSP keys 1 to 7, and the last row leaves 7 loaded.
    for (const tBoardDescription& row : kMmVersions)
        dsp.LoadDescription(row.descriptionKey);
}

void CheckAllDescriptionSets()
{
    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    TMenuTexts menus;
    TEventsDescription events;
    // The lambda captures the local menus and events by reference, which holds because it is
    // called only during this call.
    LoadAllDescriptionSets(pm, dsp, [&](unsigned key) {
        menus.LoadDescription(key);
        events.LoadDescription(key);
    });
}
