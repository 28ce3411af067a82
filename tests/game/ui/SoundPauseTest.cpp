// Sound follows the game's pause: the hymn stops where it is while the game is away and goes
// on when it comes back, so its end and its reward (counted in game time) arrive together;
// no effect plays while paused.
#include <gtest/gtest.h>

#include "game/ui/AudioPlayer.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class SoundPauseTest : public GameFixture {};

TEST_F(SoundPauseTest, TheHymnAndItsRewardWaitWithTheGame) {
    LoadGameScene();
    Frames(2);
    const double length = Audio.ClipLength("Audio/Hymn");
    ASSERT_GT(length, 1.0);
    Get<AudioPlayer>("AudioPlayer").PlayHymn();
    Advance(length / 2);
    const Decimal money = Profile::Get(Data::Деньги);

    World->Pause();
    EXPECT_TRUE(Audio.IsPaused());
    Audio.Advance(length * 3);  // the device's time goes by; the game's does not
    const size_t effects = Audio.PlayedEffects.size();
    Audio.PlayEffect("Audio/Buy");
    EXPECT_EQ(Audio.PlayedEffects.size(), effects);  // nothing new while paused
    World->Resume();
    EXPECT_FALSE(Audio.IsPaused());
    EXPECT_TRUE(Audio.IsMusicPlaying());

    Advance(length / 2 - 0.2);
    EXPECT_TRUE(Audio.IsMusicPlaying());
    EXPECT_EQ(Profile::Get(Data::Деньги), money);
    Advance(0.4);
    EXPECT_FALSE(Audio.IsMusicPlaying());
    EXPECT_GT(Profile::Get(Data::Деньги), money);  // paid as the music ends
}

}  // namespace
}  // namespace velmora::testing
