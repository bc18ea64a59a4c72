/*
 * Tests how the device's notice words become the error indicator and the rows of the errors list.
 * "CommonNotice" carries the number of entries and the kinds present, and "Notice1" onwards carry
 * one entry each. The fixture stores such words, asks the model for its rows and collects the
 * model's journal lines in a vector. The model remembers which causes it has reported, so the
 * order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include "PagesFixture.h"
#include "device/DspParametersDescription.h"
#include "window/model/ErrorsList.h"

namespace {

struct ErrorsListTest : ::testing::Test {
    PmFixture device; // set 1: system warnings list of 14, process errors of 2
    std::vector<std::string> journal;
    TErrorsListModel model{[this](const std::string& line) { journal.push_back(line); }};

    ErrorsListTest() : device(1) {}

    // Stores the words from "Notice1" up; notices past the end of the list keep what an earlier
    // call stored.
    void Notices(std::uint16_t common, std::initializer_list<std::uint16_t> words)
    {
        device.store.SetUShortValue("CommonNotice", common);
        int i = 1;
        for (std::uint16_t w : words)
            device.store.SetUShortValue("Notice" + std::to_string(i++), w);
    }
    std::array<ErrorRow, kErrorRows> Rows(int language = 0)
    {
        return model.Rows(device.pm, device.store, device.events, language);
    }
};

} // namespace

TEST(ErrorIndicator, ColourCountAndKindsFromTheLowByte)
{
    struct Case {
        std::uint16_t common;
        std::uint32_t colour;
        int count;
        bool se, sw, pe, pw;
    };
    // The low four bits are the count, the next four the kinds: 0x10 process warning, 0x20 process
    // error, 0x40 system warning, 0x80 system error. 0x2A is thus ten entries with a process
    // error. Either error bit gives red, warnings alone give orange, and a count without a kind
    // stays green.
    for (const Case& c : {Case{0x0000, kColourGreen, 0, false, false, false, false},
                          Case{0x002A, kColourRed, 10, false, false, true, false},
                          Case{0x0053, kColourOrange, 3, false, true, false, true},
                          Case{0x1201, kColourGreen, 1, false, false, false, false}, // high byte ignored
                          Case{0x00F8, kColourRed, 8, true, true, true, true},
                          Case{0x008F, kColourRed, 15, true, false, false, false}}) {
        SCOPED_TRACE(c.common);
        EXPECT_EQ(DecideErrorIndicator(c.common), (ErrorIndicator{c.colour, c.count, c.se, c.sw, c.pe, c.pw}));
    }
}

TEST_F(ErrorsListTest, NothingStoredGivesAnEmptyList)
{
    for (const ErrorRow& row : Rows())
        EXPECT_EQ(row, ErrorRow{});
    EXPECT_TRUE(journal.empty());
}

TEST_F(ErrorsListTest, EightRowsForACountAboveEightWithKindNumberAndText)
{
    // The top four bits of a word are the kind, the rest the position in that kind's list: 0x1007
    // is process warning 7. The count of 10 in 0x002A is cut to the eight rows.
    Notices(0x002A, {0x1007, 0x2001, 0x4005, 0x8000, 0x1000, 0x1001, 0x1002, 0x400E});
    const auto rows = Rows();
    EXPECT_EQ(rows[0], (ErrorRow{"1", "Предупреждение процесса", "61", device.events.GetMessage(0x10, 7, 0)}));
    EXPECT_EQ(rows[1][1], "Ошибка процесса");
    EXPECT_EQ(rows[1][2], "3");
    EXPECT_EQ(rows[2][1], "Предупреждение системы");
    EXPECT_EQ(rows[2][3], device.events.GetMessage(0x40, 5, 0));
    EXPECT_EQ(rows[3][1], "Ошибка системы");
    EXPECT_EQ(rows[3][3], device.events.GetMessage(0x80, 0, 0));
    // Position 14 is past the 14 system warnings of this set.
    EXPECT_EQ(rows[7], (ErrorRow{"8", "Предупреждение системы", "", "Неизвестное сообщение 14"}));
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_NE(journal[0].find("Предупреждение системы, 14"), std::string::npos) << journal[0];
}

TEST_F(ErrorsListTest, RowsPastTheCountAreEmptied)
{
    // The count is 2, so the third word is stored but not shown.
    Notices(0x0012, {0x1007, 0x2001, 0x4005});
    const auto rows = Rows();
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[2], ErrorRow{});
}

TEST_F(ErrorsListTest, UnknownKindBecomesARowAndOneJournalLinePerCause)
{
    // 0x30 sets two kind bits at once and matches none of the four kinds, so the row shows the raw
    // code and no number.
    Notices(0x0003, {0x3003, 0x1007, 0x3003});
    for (int cycle = 0; cycle < 5; ++cycle) {
        const auto rows = Rows(1);
        EXPECT_EQ(rows[0], (ErrorRow{"1", "0x30", "", "Unknown message 3"}));
        EXPECT_EQ(rows[1][2], "61"); // the rows after it are still filled
        EXPECT_EQ(rows[2][3], "Unknown message 3");
    }
    EXPECT_EQ(journal.size(), 1u);
    Notices(0x0001, {0x3004}); // another position of the same kind: the same cause
    Rows();
    // 0x1012 is position 18, and a list of 18 ends at position 17.
    Notices(0x0001, {0x1012}); // a process warning past its list of 18: a new cause
    Rows();
    EXPECT_EQ(journal.size(), 2u);
    // After this the cause from the start of the test is journalled once more, which makes three
    // lines.
    model.ForgetReportedCauses();
    Notices(0x0001, {0x3003});
    Rows();
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(ErrorsListTest, AMapWithoutTheNoticesGivesAnEmptyListAndOneLine)
{
    // The missing parameters must not throw in any cycle, and three cycles still give a single
    // line.
    TDspParametersDescription empty; // a map without "CommonNotice"
    TParametersStorage store(&empty);
    for (int cycle = 0; cycle < 3; ++cycle)
        for (const ErrorRow& row : model.Rows(empty, store, device.events, 0))
            EXPECT_EQ(row, ErrorRow{});
    EXPECT_EQ(journal.size(), 1u);
}
