/*
 * Checks how work handed to a TQueueDispatcher from other threads runs only while some thread
 * pumps it with RunUntil. Calls run in the order they were posted, and an exception thrown by a
 * call comes out of RunUntil on the pumping thread.
 */
#include "QueueDispatcher.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(QueueDispatcher, InvokeAndWaitReturnsOnlyAfterThePumpRanIt) {
    TQueueDispatcher dispatcher;
    std::atomic<bool> returned = false;
    bool ran = false;
    std::thread caller([&] {
        dispatcher.invoke_and_wait([&] { ran = true; });
        returned = true;
    });
    // Gives the caller time to return early, which it would if invoke_and_wait did not wait for
    // the pump.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned) << "returned without the pump";
    EXPECT_TRUE(dispatcher.RunUntil([&] { return ran; }, 5s));
    caller.join();
    EXPECT_TRUE(returned);
}

// A failing call reaches the pumping thread, and its caller is released all the same.
TEST(QueueDispatcher, FailingCallLeavesThePumpAndReleasesItsCaller) {
    TQueueDispatcher dispatcher;
    std::thread caller([&] { dispatcher.invoke_and_wait([] { throw std::runtime_error("x"); }); });
    // The predicate is never true, so only the thrown exception ends RunUntil before five seconds.
    EXPECT_THROW(dispatcher.RunUntil([] { return false; }, 5s), std::runtime_error);
    caller.join();
}

TEST(QueueDispatcher, PostedWorkRunsInOrderOnThePumpingThread) {
    TQueueDispatcher dispatcher;
    std::vector<int> order;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            dispatcher.post([&order, i] { order.push_back(i); });
    });
    // Joining first queues all three calls before any runs, so the order tested is the queue's
    // own.
    poster.join();
    EXPECT_TRUE(dispatcher.RunUntil([&] { return order.size() == 3; }, 5s));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // This thread has pumped, and invoke_and_wait from it throws rather than waiting.
    EXPECT_THROW(dispatcher.invoke_and_wait([] {}), std::logic_error);
}

} // namespace
