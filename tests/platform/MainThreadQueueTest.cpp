/*
 * Checks the queue through which other threads have calls run on the main thread, which here is
 * the thread that runs the test. SynchronizeCall makes a worker wait for its call,
 * QueueOnMainThread only leaves it, and CheckSynchronize runs what is queued. A worker that waits
 * needs the test thread to keep checking, so the tests pump the queue until a flag is set and only
 * then join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/MainThreadQueue.h"

namespace {
class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { SetMainThread(); }
    // The queue and the wakeup outlive a single test, so both are cleared. The wakeup goes first,
    // because it may refer to locals of a test that has ended. Then the queue is run until a check
    // finds nothing.
    void TearDown() override
    {
        SetMainThreadWakeup({});
        while (CheckSynchronize()) {
        }
    }

    // Runs the queue until `done` holds, as the main loop would.
    static void PumpUntil(const std::atomic<bool>& done)
    {
        // The flag is atomic because a worker sets it while this loop reads it. The yield gives
        // the worker time when nothing is queued.
        while (!done.load())
            if (!CheckSynchronize())
                std::this_thread::yield();
    }
};

TEST_F(MainThreadQueueTest, WorkerCallRunsOnTheMainThreadAndWaits)
{
    std::thread::id ranOn;
    int value = 0; // written by the call, read by the worker after it returns
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        EXPECT_FALSE(IsMainThread());
        SynchronizeCall([&] {
            ranOn = std::this_thread::get_id();
            value = 42;
        });
        EXPECT_EQ(value, 42);
        finished = true;
    });
    // Joining without pumping would hang: the worker waits for its call, and that runs only in a
    // check on this thread.
    PumpUntil(finished);
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainThreadQueueTest, ExceptionReachesTheWorker)
{
    std::atomic<bool> finished{false};
    std::string caught;
    std::thread worker([&] {
        try {
            SynchronizeCall([] { throw std::runtime_error("port lost"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        finished = true;
    });
    PumpUntil(finished);
    worker.join();
    EXPECT_EQ(caught, "port lost");
}

TEST_F(MainThreadQueueTest, OnTheMainThreadRunsAtOnce)
{
    bool ran = false;
    SynchronizeCall([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(SynchronizeCall([] { throw std::logic_error("x"); }), std::logic_error);
    // A call made on the main thread skips the queue, also when it throws, so nothing is left to
    // run.
    EXPECT_FALSE(CheckSynchronize());
}

TEST_F(MainThreadQueueTest, NestedCheckRunsNothingAndLaterCallsWait)
{
    std::vector<int> order;
    QueueOnMainThread([&] {
        order.push_back(1);
        QueueOnMainThread([&] { order.push_back(3); });
        EXPECT_FALSE(CheckSynchronize()); // nested: runs neither 2 nor 3
        order.push_back(11);
    });
    QueueOnMainThread([&] { order.push_back(2); });
    EXPECT_TRUE(CheckSynchronize());
    // The check runs the two calls that were queued when it began. The one queued during the first
    // call waits for the next check, so 3 is still absent.
    EXPECT_EQ(order, (std::vector<int>{1, 11, 2}));
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(order, (std::vector<int>{1, 11, 2, 3}));
    EXPECT_FALSE(CheckSynchronize());
}

TEST_F(MainThreadQueueTest, AThrowingQueuedCallKeepsTheRestQueued)
{
    std::vector<int> order;
    QueueOnMainThread([] { throw std::runtime_error("bad"); });
    QueueOnMainThread([&] { order.push_back(2); });
    EXPECT_THROW(CheckSynchronize(), std::runtime_error);
    // The exception ends the check before the second call. That call stays queued and runs in the
    // next check.
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(CheckSynchronize()); // not stuck in the running state
    EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST_F(MainThreadQueueTest, OtherThreadsRunNothingAndWakeTheMainThread)
{
    std::atomic<int> wakeups{0};
    SetMainThreadWakeup([&] { ++wakeups; });
    bool ran = false;
    std::thread other([&] {
        QueueOnMainThread([&] { ran = true; });
        // A check on another thread reports false even though a call is queued, and leaves it
        // there.
        EXPECT_FALSE(CheckSynchronize());
    });
    other.join();
    // One queued call gives one wakeup, and the refused check adds none.
    EXPECT_EQ(wakeups.load(), 1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadQueueTest, ManyWorkersEachGetTheirOwnAnswer)
{
    constexpr int kWorkers = 4, kCalls = 50;
    int total = 0; // touched only on the main thread
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i) {
                int seen = -1;
                // The reference to seen stays valid because the worker waits here until the call
                // has run. The total needs no lock, as the calls run one after another on the test
                // thread.
                SynchronizeCall([&] { seen = ++total; });
                EXPECT_GT(seen, 0);
            }
            ++finished;
        });
    while (finished.load() < kWorkers)
        if (!CheckSynchronize())
            std::this_thread::yield();
    for (auto& t : workers)
        t.join();
    // 4 workers with 50 calls each make 200, so no call was lost or run twice.
    EXPECT_EQ(total, kWorkers * kCalls);
}
} // namespace
