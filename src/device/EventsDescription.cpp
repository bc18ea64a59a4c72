/*
 * Turns an event's type code and position into its number and text, working on string copies of
 * one static event set. Loading finds the set through the registry, builds four lists in a
 * temporary loader and then copies them over the current ones. A lookup maps the type code to a
 * list and uses the position as a zero-based index into it, so event numbers may have gaps.
 */
#include "device/EventsDescription.h"

#include <cstddef>

#include "lib/Assert.h"
#include "device/ParamTableSet.h"
#include "lib/Exception.h"

namespace {
// Index of each type code's list in a set.
int ListIndexOfType(std::uint8_t type)
{
    switch (type) {
    case 0x80: return 0;
    case 0x40: return 1;
    case 0x20: return 2;
    case 0x10: return 3;
    default: return -1;
    }
}

static_assert(kEventSetCount == kPmSetCount, "one event set per description-set key");

// The registry decides which keys exist; the event sets follow its key order.
const tEventTableSet& EventSetOfKey(unsigned key)
{
    const tRegRecord* reg_rec = FindRegRecord(key);
    KANTRELO_ASSERT(reg_rec != NULL);
    // Keys count from 1 and the array from 0, so key 9 takes index 8.
    return BuiltInEventSets[reg_rec->key - 1];
}
} // namespace

TEventsDescriptionLoader::TEventsDescriptionLoader(const tEventTableSet& set)
{
    for (std::size_t i = 0; i < kEventTypeCount; ++i) {
        const tEventStaticList& source = set.lists[i];
        lists[i].reserve(source.count);
        for (std::uint32_t r = 0; r < source.count; ++r) {
            const tEventStaticRecord& record = source.records[r];
            // The low byte is kept as a signed value: numbers up to 127 stay as they are, while
            // 200 would read back as -56.
            lists[i].push_back({static_cast<std::int8_t>(record.number & 0xFF), record.ruText, record.enText});
        }
    }
}

TEventsDescription::TEventsDescription()
{
    LoadDescription(1);
}

void TEventsDescription::LoadDescription(unsigned key)
{
    const TEventsDescriptionLoader loader(EventSetOfKey(key));
    lists = loader.Lists();
}

const tNoticeList* TEventsDescription::ListOfType(std::uint8_t type) const
{
    const int index = ListIndexOfType(type);
    return index < 0 ? nullptr : &lists[static_cast<std::size_t>(index)];
}

int TEventsDescription::GetNumber(std::uint8_t type, std::uint8_t position) const
{
    const tNoticeList* list = ListOfType(type);
    if (list == nullptr)
        throw Exception("Unknown type of the event! Function TEventsDescription::GetNumber()");
    // With key 1, type 0x80 at position 18 gives 25, because the rows numbered 1 to 18 fill
    // positions 0 to 17.
    return position < list->size() ? (*list)[position].number : 0;
}

std::string TEventsDescription::GetMessage(std::uint8_t type, std::uint8_t position, int language) const
{
    const tNoticeList* list = ListOfType(type);
    if (list == nullptr)
        throw Exception("Unknown type of the event! Function TEventsDescription::GetMessage()");
    if (position >= list->size())
        return {};
    const TNoticeDescription& notice = (*list)[position];
    return language == 0 ? notice.ruText : notice.enText;
}
