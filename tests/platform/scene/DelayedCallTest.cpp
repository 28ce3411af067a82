// Delayed calls on game time, posted tasks and their order within a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

// Advances like the host: 30 frames a second, a shorter last frame for the remainder.
void Advance(Scene& scene, double seconds) {
    int frames = static_cast<int>(std::floor(seconds * 30 + 1e-9));
    for (int i = 0; i < frames; ++i) scene.Frame(1.0 / 30);
    double rest = seconds - frames / 30.0;
    if (rest > 1e-9) scene.Frame(rest);
}

TEST(DelayedCalls, RunOnceTheirDelayOfGameTimeHasPassed) {
    struct Row {
        double delay, advance;
        bool ran;
    };
    const Row rows[] = {
        {0.0, 1.0 / 30, true},   // the next frame
        {1.0, 0.9, false},       {1.0, 1.0, true},   {1.0, 1.0 - 1.0 / 30, false},
        {0.5, 0.5, true},        {0.5, 0.49, false}, {2.0, 3.0, true},
        {1.0 / 30, 1.0 / 30, true}, {0.05, 1.0 / 30, false}, {0.05, 0.05, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "delay " << row.delay << " advance " << row.advance);
        Scene scene;
        scene.AwakeAll();
        int runs = 0;
        scene.After(row.delay, [&] { ++runs; });
        Advance(scene, row.advance);
        EXPECT_EQ(runs, row.ran ? 1 : 0);
        Advance(scene, 5);
        EXPECT_EQ(runs, 1);  // once, never again
    }
}

TEST(DelayedCalls, PausedTimeDoesNotCountAndCancelledCallsNeverRun) {
    Scene scene;
    scene.AwakeAll();
    bool ran = false, cancelled = false;
    scene.After(1.0, [&] { ran = true; });
    Scene::CallId id = scene.After(0.5, [&] { cancelled = true; });
    Advance(scene, 0.4);
    EXPECT_TRUE(scene.Cancel(id));
    EXPECT_FALSE(scene.Cancel(id));
    scene.Pause();
    Advance(scene, 10);  // frames do not run while paused
    scene.Resume();
    Advance(scene, 0.59);
    EXPECT_FALSE(ran);
    Advance(scene, 0.02);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(cancelled);
}

TEST(DelayedCalls, RunInTimeOrderAfterTheUpdatesAndAZeroDelayWaitsForTheNextFrame) {
    struct Ticker : Component {
        std::vector<std::string>* Out = nullptr;
        void Update() override { Out->push_back("update"); }
    };
    Scene scene;
    std::vector<std::string> out;
    scene.CreateObject("T").AddComponent<Ticker>().Out = &out;
    scene.AwakeAll();
    scene.After(0.02, [&] {
        out.push_back("late");
        scene.After(0, [&] { out.push_back("chained"); });
    });
    scene.After(0.01, [&] { out.push_back("early"); });
    scene.Post([&] { out.push_back("posted"); });
    scene.Frame(1.0 / 30);
    EXPECT_EQ(out, (std::vector<std::string>{"update", "early", "late", "posted"}));
    out.clear();
    scene.Frame(1.0 / 30);
    EXPECT_EQ(out, (std::vector<std::string>{"update", "chained"}));
}

TEST(DelayedCalls, AFailingCallIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    Scene scene;
    scene.AwakeAll();
    bool second = false;
    scene.After(0, [] { throw std::runtime_error("broken call"); });
    scene.After(0, [&] { second = true; });
    scene.Post([] { throw 42; });
    scene.Frame(0.1);
    EXPECT_TRUE(second);
    EXPECT_TRUE(log.Contains("Delayed call failed: broken call"));
    EXPECT_TRUE(log.Contains("Posted task failed: unknown exception"));
}

TEST(DelayedCalls, TasksPostedFromOtherThreadsRunOnTheFrameLoop) {
    Scene scene;
    scene.AwakeAll();
    int count = 0;  // touched only on the frame loop
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) scene.Post([&] { ++count; });
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(count, 0);
    scene.Frame(0.1);
    EXPECT_EQ(count, 400);
}

}  // namespace
}  // namespace velmora::test
