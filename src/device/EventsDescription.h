#pragma once
// The device's event and notice texts. A notice word carries the event type
// code in its high byte and the event's position in that type's list in its
// low byte; this turns the two into the event's number and text.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/EventSets.h"

struct TNoticeDescription {
    std::int8_t number;
    std::string ruText;
    std::string enText;
};

using tNoticeList = std::vector<TNoticeDescription>;

// The four lists of one event set, in the order 0x80, 0x40, 0x20, 0x10.
using tNoticeLists = std::array<tNoticeList, kEventTypeCount>;

class TEventsDescriptionLoader {
public:
    explicit TEventsDescriptionLoader(const tEventTableSet& set);
    const tNoticeLists& Lists() const { return lists; }

private:
    tNoticeLists lists;
};

class TEventsDescription {
public:
    // Holds the texts of description-set key 1.
    TEventsDescription();

    // Replaces the four lists by those of a description-set key.
    void LoadDescription(unsigned key);

    // The event's number; 0 for a position past the end of its list. A type
    // other than 0x80, 0x40, 0x20 or 0x10 throws Exception.
    int GetNumber(std::uint8_t type, std::uint8_t position) const;

    // The Russian text for language 0, the English one for any other; empty
    // for a position past the end of the list. Unknown types throw as above.
    std::string GetMessage(std::uint8_t type, std::uint8_t position, int language) const;

private:
    const tNoticeList* ListOfType(std::uint8_t type) const;

    tNoticeLists lists;
};
