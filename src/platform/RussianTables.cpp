/*
 * Joins the compiled-in text lists into two vectors and builds the lookup tables from them. The
 * first call of RussianTables runs BuildTables, which pulls in AllStrings and AllCaptions. Each of
 * the three keeps its result in a function-local static, which C++ initialises once even when
 * several threads arrive together.
 */
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/ResourceTables.h"
#include "resources/Strings.h"

namespace {
// An id or caption defined twice would make one subsystem show another's text
// depending on link order. The tables' test checks this; debug builds stop at once.
[[noreturn]] void ReportDuplicate(const std::string& what)
{
    std::fprintf(stderr, "Kantrelo: %s is defined twice in the compiled-in Russian tables\n", what.c_str());
    std::abort();
}

template <typename Entry>
std::vector<Entry> Join(std::initializer_list<std::span<const Entry>> parts)
{
    std::vector<Entry> all;
    for (auto part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<StringEntry>& AllStrings()
{
    static const auto all = Join<StringEntry>(
        {StringsDevice(), StringsComm(), StringsApp(), StringsPages(), StringsWizard(), StringsWizardRecords(),
         StringsWizardUi(), StringsServices()});
    return all;
}

const std::vector<CaptionEntry>& AllCaptions()
{
    static const auto all = Join<CaptionEntry>({CaptionsApp(), CaptionsSheets(), CaptionsPages(), CaptionsWizardUi(),
                                               CaptionsDumpForms(), CaptionsMmi()});
    return all;
}

ResourceTables BuildTables()
{
    ResourceTables tables;
    bool debugChecks = false;
#ifndef NDEBUG
    debugChecks = true;
#endif
    for (const StringEntry& entry : AllStrings()) {
        // emplace keeps the entry already there, so with NDEBUG defined the earlier list wins: an
        // id in both StringsDevice and StringsApp shows the text from StringsDevice.
        bool added = tables.strings.emplace(entry.id, entry.text).second;
        if (!added && debugChecks)
            ReportDuplicate("string id " + std::to_string(entry.id));
    }
    for (const CaptionEntry& entry : AllCaptions()) {
        bool added = tables.captions.Add(entry.form, entry.control, entry.caption);
        if (!added && debugChecks)
            ReportDuplicate(std::string("caption ") + entry.form + "." + entry.control);
    }
    return tables;
}
} // namespace

// The span views the static vector, so it stays valid after the call, and it still holds duplicate
// entries that the lookup table drops.
std::span<const StringEntry> RussianStrings() { return AllStrings(); }

std::span<const CaptionEntry> RussianCaptions() { return AllCaptions(); }

const ResourceTables& RussianTables()
{
    static const ResourceTables tables = BuildTables();
    return tables;
}
