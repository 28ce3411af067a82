// The task scheduler: delays in game time, cancelling by Reset, ids and the completion event.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/engine/TaskScheduler.hpp"
#include "game/state/CRandom.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class TaskSchedulerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Load(R"({"objects": [{"name": "Tasks", "components": [{"type": "TaskScheduler"}]}]})");
    }
    TaskScheduler& Scheduler() { return Get<TaskScheduler>("Tasks"); }
};

// Frames are 1/30 s; a task runs in the first frame at or after its delay, never in the frame
// that scheduled it, and not at all while the game is paused.
TEST_F(TaskSchedulerTest, RunsAfterItsDelayOfGameTime) {
    struct Row {
        float delay;
        int frames;
        bool ran;
    };
    for (const Row& row : {Row{0, 0, false}, Row{0, 1, true}, Row{0.05f, 1, false}, Row{0.05f, 2, true},
                           Row{1, 29, false}, Row{1, 30, true}, Row{6, 179, false}, Row{6, 180, true}}) {
        SCOPED_TRACE(::testing::Message() << "delay " << row.delay << ", frames " << row.frames);
        bool ran = false;
        Scheduler().CreateTask([&] { ran = true; }, row.delay);
        Frames(row.frames);
        EXPECT_EQ(ran, row.ran);
        Scheduler().Reset();
    }
}

TEST_F(TaskSchedulerTest, PausedTimeDoesNotCount) {
    bool ran = false;
    Scheduler().CreateTask([&] { ran = true; }, 1);
    Frames(15);
    World->Pause();
    Clock.Advance(TimeSpan::FromSeconds(60));  // the device clock runs on, game time does not
    World->Resume();
    Frames(14);
    EXPECT_FALSE(ran);
    Frames(1);
    EXPECT_TRUE(ran);
}

TEST_F(TaskSchedulerTest, AResetTaskNeverRunsNorRaisesCompletion) {
    std::vector<int32_t> completed;
    Scheduler().TaskCompleted.Add([&](int32_t id) { completed.push_back(id); });
    bool ran = false;
    Scheduler().CreateTask([&] { ran = true; }, 42, 0.5f);
    Frames(5);
    Scheduler().Reset();
    EXPECT_TRUE(Scheduler().Tasks.empty());
    Frames(30);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(completed.empty());
}

TEST_F(TaskSchedulerTest, ATaskRunsWhileStillListedAndIsThenRemovedAndAnnounced) {
    std::vector<int32_t> completed;
    std::vector<int32_t> listedWhileRunning;
    const int token = Scheduler().TaskCompleted.Add([&](int32_t id) { completed.push_back(id); });
    Scheduler().CreateTask([&] { listedWhileRunning = Scheduler().Tasks; }, 7, 0.1f);
    Scheduler().CreateTask([] {}, 7, 0.5f);  // the same id twice: the first run removes one
    Frames(3);
    EXPECT_EQ(listedWhileRunning, (std::vector<int32_t>{7, 7}));
    EXPECT_EQ(Scheduler().Tasks, (std::vector<int32_t>{7}));
    EXPECT_EQ(completed, (std::vector<int32_t>{7}));
    Scheduler().TaskCompleted.Remove(token);
    Frames(15);
    EXPECT_TRUE(Scheduler().Tasks.empty());
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(TaskSchedulerTest, IdsAreDrawnBelow999999) {
    // 999999 + 1 and 2147483647 (the largest draw) reduce to 1 and 485794 modulo 999999.
    const std::array<uint8_t, 8> draws{0x40, 0x42, 0x0F, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
    CRandom::SetBufferForTest(draws);
    Scheduler().CreateTask([] {}, 1);
    Scheduler().CreateTask([] {}, 1);
    EXPECT_EQ(Scheduler().Tasks, (std::vector<int32_t>{1, 485794}));
}

TEST_F(TaskSchedulerTest, AGoneSchedulerRunsNothingLater) {
    bool ran = false;
    Scheduler().CreateTask([&] { ran = true; }, 0.5f);
    World->Destroy(*World->Find("Tasks"));
    Frames(30);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace velmora::testing
