#include <gtest/gtest.h>

#include <chrono>

#include "platform/PerSecondValue.h"

namespace {
using namespace std::chrono;

// A zone-following value on a clock the test moves: worked out once within a
// second, again in the next one, and so across a midnight too.
class PerSecondValueTest : public ::testing::Test {
protected:
    system_clock::time_point now = system_clock::time_point(sys_days(year(2026) / 12 / 14)) + hours(23) + minutes(59)
                                 + seconds(59) + milliseconds(100);
    int computed = 0;
    double zoneValue = 1000;
    PerSecondValue value{[this] {
                             ++computed;
                             return zoneValue;
                         },
                         [this] { return now; }};
};

TEST_F(PerSecondValueTest, WorkedOutOncePerSecondOfTheWallClock)
{
    EXPECT_EQ(value.Get(), 1000);
    now += milliseconds(850);
    zoneValue = 2000; // the zone changed; seen once the second turns
    EXPECT_EQ(value.Get(), 1000);
    EXPECT_EQ(computed, 1);
    now += milliseconds(100); // past midnight
    EXPECT_EQ(value.Get(), 2000);
    EXPECT_EQ(value.Get(), 2000);
    EXPECT_EQ(computed, 2);
}

TEST_F(PerSecondValueTest, AClockSetBackIsANewSecondToo)
{
    value.Get();
    now -= hours(1);
    zoneValue = 3000;
    EXPECT_EQ(value.Get(), 3000);
    now += hours(1);
    EXPECT_EQ(value.Get(), 3000);
    EXPECT_EQ(computed, 3);
}
} // namespace
