/*
 * Checks the lookup of event numbers and texts by event type and by position in that type's list,
 * with each key selecting its own lists. An unknown type throws, while a position past the end
 * gives number 0 and an empty text; the helper that measures a list rests on this. Loading a key
 * replaces all lists, so tests that take one object through several keys also show that nothing of
 * the previous key remains. A key outside 1 to 10 stops at an assertion and leaves the loaded
 * texts in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lib/Assert.h"
#include "device/EventsDescription.h"
#include "lib/Exception.h"

namespace {

constexpr std::uint8_t kSystemErrors = 0x80;
constexpr std::uint8_t kSystemWarnings = 0x40;
constexpr std::uint8_t kProcessErrors = 0x20;
constexpr std::uint8_t kProcessWarnings = 0x10;

// Finds the length by asking for position after position until the number is 0. This needs lists
// without an event numbered 0 and shorter than 256 entries, because the position is cut to one
// byte and would start again at 0.
int ListLength(const TEventsDescription& events, std::uint8_t type)
{
    int position = 0;
    while (events.GetNumber(type, static_cast<std::uint8_t>(position)) != 0)
        ++position;
    return position;
}

// Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are passed
// over. "Сум1" is seven bytes long and counts as 4.
std::size_t CharacterCount(const std::string& utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

TEST(EventsDescription, KeyOneLooksUpByTypeAndPosition)
{
    // No key is loaded here; a new object already holds the lists of key 1.
    const TEventsDescription events;
    EXPECT_EQ(events.GetNumber(kProcessWarnings, 7), 61);
    EXPECT_EQ(events.GetMessage(kProcessWarnings, 7, 1), "Total1:Ґ>Max");
    EXPECT_EQ(events.GetMessage(kProcessWarnings, 7, 0), "Сум1: Ґ>Макс");
    // The list has 18 entries, at 0 to 17, so 18 is the first position past its end; 255 below is
    // the highest a one-byte position can reach.
    EXPECT_EQ(events.GetNumber(kProcessWarnings, 18), 0);
    EXPECT_EQ(events.GetMessage(kProcessWarnings, 18, 0), "");
    EXPECT_EQ(events.GetMessage(kProcessWarnings, 255, 1), "");

    EXPECT_EQ(events.GetMessage(kSystemWarnings, 5, 0), "Error CdcId ");
    EXPECT_EQ(events.GetMessage(kSystemWarnings, 5, 1), "Error CdcId ");
    // Any language but 0 is English; trailing blanks are part of the text.
    EXPECT_EQ(events.GetMessage(kSystemErrors, 0, 0), "Связь с ИМ  ");
    EXPECT_EQ(events.GetMessage(kSystemErrors, 0, 7), "No Link MM  ");
    EXPECT_EQ(events.GetNumber(kProcessErrors, 1), 3);
}

TEST(EventsDescription, UnknownTypeThrowsTheTextOfTheOperation)
{
    const TEventsDescription events;
    // 0xC0 joins the values of system errors and system warnings. It must be refused like 0, so a
    // type is matched as a whole value and not bit by bit.
    for (std::uint8_t type : {std::uint8_t{0x08}, std::uint8_t{0}, std::uint8_t{0xC0}}) {
        try {
            events.GetNumber(type, 0);
            ADD_FAILURE() << "GetNumber accepted type " << int(type);
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Unknown type of the event! Function TEventsDescription::GetNumber()");
        }
        try {
            events.GetMessage(type, 0, 0);
            ADD_FAILURE() << "GetMessage accepted type " << int(type);
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Unknown type of the event! Function TEventsDescription::GetMessage()");
        }
    }
}

struct KeyLengths {
    unsigned key;
    int systemErrors, systemWarnings, processErrors, processWarnings;
};

TEST(EventsDescription, ListLengthsFollowTheKey)
{
    // The rows stand on both sides of each change. From key 6 to 7 one system error and one system
    // warning are added; from 8 to 9 one system error, two system warnings and one process
    // warning.
    const KeyLengths cases[] = {
        {1, 37, 14, 2, 18}, {6, 37, 14, 2, 18}, {7, 38, 15, 2, 18},
        {8, 38, 15, 2, 18}, {9, 39, 17, 2, 19}, {10, 39, 17, 2, 19},
    };
    TEventsDescription events;
    for (const KeyLengths& c : cases) {
        events.LoadDescription(c.key);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ListLength(events, kSystemErrors), c.systemErrors);
        EXPECT_EQ(ListLength(events, kSystemWarnings), c.systemWarnings);
        EXPECT_EQ(ListLength(events, kProcessErrors), c.processErrors);
        EXPECT_EQ(ListLength(events, kProcessWarnings), c.processWarnings);
    }
}

TEST(EventsDescription, LaterKeysPlaceTheirEventsAsTheDeviceNumbersThem)
{
    TEventsDescription events;
    events.LoadDescription(1);
    events.LoadDescription(10);
    EXPECT_EQ(events.GetNumber(kSystemErrors, 36), 50);
    EXPECT_EQ(events.GetNumber(kSystemErrors, 37), 54);
    // Numbers need not ascend within a list: here 47 comes last, after 54. A position therefore
    // cannot be worked out from the number, and it depends on the key, since key 9 has 47 at
    // position 36.
    EXPECT_EQ(events.GetNumber(kSystemErrors, 38), 47);
    EXPECT_EQ(events.GetMessage(kSystemErrors, 38, 0), "Конф. ГЖС д.");
    EXPECT_EQ(events.GetMessage(kSystemErrors, 38, 1), "GFM Config  ");

    // Key 9 puts the mixture event before number 50, with another text.
    events.LoadDescription(9);
    EXPECT_EQ(events.GetNumber(kSystemErrors, 35), 46);
    EXPECT_EQ(events.GetNumber(kSystemErrors, 36), 47);
    EXPECT_EQ(events.GetMessage(kSystemErrors, 36, 0), "Конф. ГЖС   ");
    EXPECT_EQ(events.GetNumber(kSystemErrors, 37), 50);
    EXPECT_EQ(events.GetNumber(kSystemErrors, 38), 54);
    EXPECT_EQ(events.GetNumber(kSystemWarnings, 14), 24);
    EXPECT_EQ(events.GetNumber(kSystemWarnings, 16), 27);
    EXPECT_EQ(events.GetMessage(kSystemWarnings, 16, 1), "MM: Amp. Y  ");
    EXPECT_EQ(events.GetNumber(kProcessWarnings, 18), 90);
    EXPECT_EQ(events.GetMessage(kProcessWarnings, 18, 1), "Gas-Fl. Mix.");

    events.LoadDescription(7);
    EXPECT_EQ(events.GetNumber(kSystemErrors, 37), 54);
    EXPECT_EQ(events.GetMessage(kSystemWarnings, 14, 0), "Совмест. MMI");

    // Loading an older key drops what the newer one added.
    events.LoadDescription(1);
    EXPECT_EQ(events.GetNumber(kSystemErrors, 36), 50);
    EXPECT_EQ(events.GetNumber(kSystemErrors, 37), 0);
    EXPECT_EQ(events.GetMessage(kSystemErrors, 37, 0), "");
}

TEST(EventsDescription, EveryTextOfEveryKeyIsTwelveCharacters)
{
    TEventsDescription events;
    for (unsigned key = 1; key <= 10; ++key) {
        events.LoadDescription(key);
        for (std::uint8_t type : {kSystemErrors, kSystemWarnings, kProcessErrors, kProcessWarnings}) {
            const int length = ListLength(events, type);
            for (int p = 0; p < length; ++p) {
                const auto position = static_cast<std::uint8_t>(p);
                // Trailing blanks count towards the twelve, so a shorter text has to be padded in
                // the table.
                EXPECT_EQ(CharacterCount(events.GetMessage(type, position, 0)), 12u)
                    << "key " << key << " type " << int(type) << " position " << p;
                EXPECT_EQ(CharacterCount(events.GetMessage(type, position, 1)), 12u)
                    << "key " << key << " type " << int(type) << " position " << p;
            }
        }
    }
}

TEST(EventsDescription, LoaderKeepsTheLowByteOfTheNumberAsASignedValue)
{
    const tEventStaticRecord records[] = {{0x1FE, "a", "b"}, {0x7F, "c", "d"}, {0x80, "e", "f"}};
    tEventTableSet set{};
    // Only the list of process warnings, index 3, is filled. The others stay zeroed and must load
    // as empty lists.
    set.lists[3] = {records, 3};
    const TEventsDescriptionLoader loader(set);
    const tNoticeList& warnings = loader.Lists()[3];
    ASSERT_EQ(warnings.size(), 3u);
    // Only the low byte is kept and read as signed: 0x1FE becomes 0xFE, which is -2. 0x7F stays
    // 127, the highest number that remains positive, and 0x80 turns into -128.
    EXPECT_EQ(warnings[0].number, -2);
    EXPECT_EQ(warnings[1].number, 127);
    EXPECT_EQ(warnings[2].number, -128);
    EXPECT_TRUE(loader.Lists()[0].empty());
}

TEST(EventsDescription, KeyOutsideTheRegistryFailsTheAssertionAndKeepsTheTexts)
{
    TEventsDescription events;
    events.LoadDescription(10);
    for (unsigned key : {0u, 11u}) {
        try {
            events.LoadDescription(key);
            ADD_FAILURE() << "key " << key << " was loaded";
        } catch (const AssertionFailure& failure) {
            EXPECT_EQ(failure.Expression(), "reg_rec != NULL");
        }
    }
    // Number 47 at position 38 is found under key 10 only; key 9 has 54 there and shorter lists
    // have nothing. The failed loads have thus changed nothing.
    EXPECT_EQ(events.GetNumber(kSystemErrors, 38), 47);
}

} // namespace
