// An adapter unplugged while on line: the journal says so once, not once a
// poll cycle, and tells how much failed on the lost port when it is closed.
#include <gtest/gtest.h>

#include "gui/OnlineFixture.h"

namespace {

using LostPortJournal = OnlineTest;

TEST_F(LostPortJournal, OneLineWhileTheAdapterIsGoneAndACountWhenGoingOffLine)
{
    StartDevice();
    Start();
    Connect();
    const std::string port = sim->SlavePath();
    AnswerCounters& counters = Main().ComThread()->Counters();
    sim->Stop(); // the device node goes away
    ASSERT_TRUE(SpinUntil([&] { return Journalled("Потерян порт " + port); }));
    // Many poll cycles fail on the lost port, and the window handles each.
    const std::uint32_t failedAtLoss = counters.failedRequests;
    ASSERT_TRUE(SpinUntil([&] { return counters.failedRequests >= failedAtLoss + 30; }, 60000));
    ASSERT_EQ(Mode(), WorkMode::Online);

    const auto count = [this](const std::string& text) {
        const std::vector<std::string> lines = Journal();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("Потерян порт "), 1);
    EXPECT_EQ(count("Нет ответа от расходомера"), 0);
    EXPECT_EQ(count("Не все данные получены"), 0);
    // Nor a line per request or cycle of any other kind.
    std::vector<std::string> since = Journal();
    since.erase(since.begin(), since.begin() + JournalIndex("Потерян порт "));
    for (std::string& line : since)
        line = line.substr(line.find("] ") + 2); // without the time
    for (const std::string& line : since)
        EXPECT_EQ(std::count(since.begin(), since.end(), line), 1) << line;

    Main().MenuOffline->Click();
    const std::string tally = "Запросов, не выполненных на потерянном порту " + port + ": ";
    ASSERT_EQ(count(tally), 1);
    const std::vector<std::string> lines = Journal();
    const std::string& line = lines[JournalIndex(tally)];
    EXPECT_GE(std::stoul(line.substr(line.find(tally) + tally.size())), 30u);
    EXPECT_EQ(Mode(), WorkMode::Offline);

    // The count is told once.
    Main().MenuOffline->Click();
    EXPECT_EQ(count(tally), 1);
}

} // namespace
