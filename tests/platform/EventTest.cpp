#include "platform/Event.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

TEST(EventTest, ARaiseCallsTheListAsItWasWhenItBegan) {
    Event<int> event;
    std::vector<std::string> calls;
    int second = 0;
    event.Add([&](int n) {
        calls.push_back("first " + std::to_string(n));
        event.Remove(second);                                   // still called in this raise
        event += [&](int m) { calls.push_back("added " + std::to_string(m)); };  // only from the next
    });
    second = event.Add([&](int n) { calls.push_back("second " + std::to_string(n)); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2", "added 2"}));
}

TEST(EventTest, TokensStayDistinctAfterRemovalsAndClear) {
    Event<> event{WithDoNothing};
    ASSERT_EQ(event.Count(), 1u);
    const int a = event.Add([] {});
    event.Remove(a);
    event.Remove(a);  // twice: nothing more goes
    const int b = event.Add([] {});
    EXPECT_NE(a, b);
    EXPECT_EQ(event.Count(), 2u);
    event.Clear();
    EXPECT_EQ(event.Count(), 1u);  // back to the one that does nothing
    int calls = 0;
    const int c = event.Add([&] { ++calls; });
    event.Remove(b);  // a token from before the clear removes nothing new
    event.Raise();
    EXPECT_NE(c, b);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 2u);
}

// As an SDK's event: handlers added on one thread while another raises.
TEST(EventTest, AddsFromOneThreadWhileAnotherRaises) {
    Event<int> event;
    std::atomic<int> total{0};
    std::thread adder([&] {
        for (int i = 0; i < 200; ++i) event += [&](int n) { total += n; };
    });
    for (int i = 0; i < 200; ++i) event.Raise(1);
    adder.join();
    total = 0;
    event.Raise(1);
    EXPECT_EQ(total.load(), 200);
}

}  // namespace
}  // namespace velmora
