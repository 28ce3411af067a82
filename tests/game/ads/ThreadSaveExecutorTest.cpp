// The executor that brings work from the SDK threads to the frame loop, and the reward's one road
// through it (AdAdapter::GiveReward).
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/ThreadSaveExecutor.hpp"
#include "tests/game/ads/AdsFixture.hpp"

namespace velmora::testing {
namespace {

class ThreadSaveExecutorTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        NewScene();
        Executor = &World->CreateObject("ThreadSaveExecutor").AddComponent<ThreadSaveExecutor>();
    }
    ThreadSaveExecutor* Executor = nullptr;
    std::vector<int> Ran;
};

TEST_F(ThreadSaveExecutorTest, TasksFromAnotherThreadRunInTheirOrderInTheNextFrameStepThenItSwitchesOff) {
    EXPECT_FALSE(Executor->On());
    std::thread sdk([this] {
        for (int i = 0; i < 10; ++i) ThreadSaveExecutor::Execute([this, i] { Ran.push_back(i); });
    });
    sdk.join();
    EXPECT_TRUE(Ran.empty());
    EXPECT_TRUE(Executor->On());
    EXPECT_EQ(ThreadSaveExecutor::Pending(), 10u);
    World->Frame(Frame);
    EXPECT_EQ(Ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(Executor->On());
    EXPECT_EQ(ThreadSaveExecutor::Pending(), 0u);
}

TEST_F(ThreadSaveExecutorTest, ATaskQueuedByATaskRunsInTheSameStep) {
    ThreadSaveExecutor::Execute([this] {
        Ran.push_back(1);
        ThreadSaveExecutor::Execute([this] { Ran.push_back(3); });
    });
    ThreadSaveExecutor::Execute([this] { Ran.push_back(2); });
    World->Frame(Frame);
    EXPECT_EQ(Ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(Executor->On());
}

TEST_F(ThreadSaveExecutorTest, ATaskThatThrowsIsLoggedAndDroppedAndTheQueueStillDrains) {
    ThreadSaveExecutor::Execute([this] { Ran.push_back(1); });
    ThreadSaveExecutor::Execute([] { throw std::runtime_error("the SDK sent rubbish"); });
    ThreadSaveExecutor::Execute([] { throw 42; });
    ThreadSaveExecutor::Execute([this] { Ran.push_back(2); });
    World->Frame(Frame);
    EXPECT_EQ(Ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(ThreadSaveExecutor::Pending(), 0u);
    EXPECT_FALSE(Executor->On());
    EXPECT_TRUE(Logged("Error: ThreadSaveExecutor: a task failed and was dropped: the SDK sent rubbish"));
    EXPECT_TRUE(Logged("Error: ThreadSaveExecutor: a task failed with an unknown error and was dropped"));
    World->Frame(Frame);
    EXPECT_EQ(Ran, (std::vector<int>{1, 2}));  // nothing runs twice
}

TEST_F(ThreadSaveExecutorTest, NoTaskQueuesNothingButAnExecutorIsMadeWhenThereIsNone) {
    ThreadSaveExecutor::Execute(nullptr);
    EXPECT_FALSE(Executor->On());
    EXPECT_EQ(ThreadSaveExecutor::Pending(), 0u);

    NewScene();
    EXPECT_EQ(ThreadSaveExecutor::Instance(), nullptr);
    ThreadSaveExecutor::Execute(nullptr);
    ASSERT_NE(ThreadSaveExecutor::Instance(), nullptr);
    EXPECT_EQ(ThreadSaveExecutor::Instance()->Object().Name(), "ThreadSaveExecutor");
    EXPECT_FALSE(ThreadSaveExecutor::Instance()->On());
    ThreadSaveExecutor::Execute([this] { Ran.push_back(7); });
    World->Frame(Frame);
    EXPECT_EQ(Ran, (std::vector<int>{7}));

    // One whose object is being destroyed (it goes at the end of the frame) is replaced.
    ThreadSaveExecutor::Execute([this] {
        World->Destroy(ThreadSaveExecutor::Instance()->Object());
        ThreadSaveExecutor::Execute([this] { Ran.push_back(8); });
        Ran.push_back(ThreadSaveExecutor::Instance()->Object().IsDestroyed() ? -1 : 1);
    });
    World->Frame(Frame);
    World->Frame(Frame);
    EXPECT_EQ(Ran, (std::vector<int>{7, 1, 8}));
    ASSERT_NE(ThreadSaveExecutor::Instance(), nullptr);
    ThreadSaveExecutor::Execute([this] { Ran.push_back(9); });
    World->Frame(Frame);
    EXPECT_EQ(Ran.back(), 9);
}

TEST_F(ThreadSaveExecutorTest, OneShowingPaysOnceWhateverTheNetworkReportsAndOnWhicheverThread) {
    std::vector<std::string> journal;
    FakeAdapter network("IronSource", journal);
    std::vector<std::string> paid;
    network.ShowRewarded([&](const std::string& provider, const std::string& reward, float amount) {
        paid.push_back(provider + " " + reward + " " + std::to_string(static_cast<int>(amount)));
    });
    // Eight SDK threads report the same reward at once.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            network.GiveReward("Virtual Item", 1);
        });
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_FALSE(network.RewardPending());
    EXPECT_TRUE(paid.empty());  // only on the frame loop
    World->Frame(Frame);
    EXPECT_EQ(paid, (std::vector<std::string>{"IronSource Virtual Item 1"}));

    // A report without a pending callback (a late second one, or no show) is ignored.
    network.GiveReward("Virtual Item", 1);
    World->Frame(Frame);
    EXPECT_EQ(paid.size(), 1u);
}

}  // namespace
}  // namespace velmora::testing
