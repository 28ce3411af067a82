// The networks' clock: work posted for later runs once the game's time reaches it, and only then.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/ads/SdkThread.hpp"

namespace velmora {
namespace {

TEST(SdkClock, DelayedWorkWaitsForTheClockAndRunsWhenItIsDue) {
    SdkThread::AdvanceClock(0);
    SdkThread network("clock test");
    std::atomic<int> ran{0};
    network.Post(5, [&] { ++ran; });
    network.Post(0, [&] { ran += 10; });
    network.Settle();
    EXPECT_EQ(ran.load(), 10);
    SdkThread::AdvanceClock(4.5);  // nothing due yet: the thread may sleep on
    network.Settle();
    EXPECT_EQ(ran.load(), 10);
    SdkThread::AdvanceClock(5);
    network.Settle();
    EXPECT_EQ(ran.load(), 11);
    SdkThread::AdvanceClock(0);
}

}  // namespace
}  // namespace velmora
