// A game left alone changes nothing drawn between the ticks of its timers, so the window does not
// gather the scene again on those frames: for a new player and after the printing machine has
// run (its bar is set past full every frame, and draws full all the same).
#include <gtest/gtest.h>

#include "game/engine/Engine.hpp"
#include "platform/Watched.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class IdleDrawTest : public GameFixture {
protected:
    // Of the next `count` frames, how many changed something drawn.
    int FramesThatChangeTheScreen(int count) {
        int changed = 0;
        for (int i = 0; i < count; ++i) {
            const uint64_t before = DrawnChanges::Count;
            Frames(1);
            if (DrawnChanges::Count != before) ++changed;
        }
        return changed;
    }
};

TEST_F(IdleDrawTest, OnlyTheTicksOfTheTimersChangeTheScreen) {
    LoadGameScene();
    Advance(5);  // the fade-in and the first comment are over
    // Two seconds: a tick a second, give or take a frame of the fade of a comment.
    EXPECT_LE(FramesThatChangeTheScreen(60), 4);

    Profile::Set(Data::Денежный_печатный_станок, Decimal::One);
    Engine& engine = Get<Engine>("Engine");
    ASSERT_TRUE(engine.MoneyMachineReady());
    engine.PrintMoney();
    Advance(Engine::MoneyMachineDelay + 3);  // the batch is out and the bar went past full
    EXPECT_LE(FramesThatChangeTheScreen(60), 4);
}

}  // namespace
}  // namespace velmora::testing
