// The audio player: the mute choice in the profile, effects on sources of their own, and the
// hymn whose complete playback is rewarded.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "game/state/Profile.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/AudioSource.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Sprite.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

constexpr std::string_view AudioScene = R"({
  "objects": [
    {"name": "TaskScheduler", "components": [{"type": "TaskScheduler"}]},
    {"name": "Engine", "components": [{"type": "Engine", "TaskScheduler": "TaskScheduler", "Comment": "Comment"}]},
    {"name": "Comment", "components": [{"type": "Label"}]},
    {"name": "AudioPlayer", "components": [
      {"type": "AudioPlayer", "Hymn": "AudioPlayer", "MuteButton": "MuteButton", "HymnStatus": "HymnStatus"},
      {"type": "AudioSource", "Clip": "Audio/Hymn"}]},
    {"name": "MuteButton", "components": [{"type": "Sprite", "SpriteName": "SoundOff"}]},
    {"name": "HymnStatus", "components": [{"type": "Label"}]}
  ]})";

class AudioPlayerTest : public GameFixture {
protected:
    // A start of the game with `mute` stored in Без_звука (nothing stored when empty).
    void Start(std::optional<Decimal> mute = std::nullopt) {
        if (mute) SaveProfileAgo(5, {{Data::Без_звука, *mute}});
        Load(AudioScene);
        Frames(1);
        Audio.PlayedEffects.clear();
    }
    AudioPlayer& Player() { return Get<AudioPlayer>("AudioPlayer"); }
    const std::string& MuteSprite() { return Get<Sprite>("MuteButton").SpriteName; }
    bool Paid() { return Get<Label>("Comment").Text->find(Text("%Гимн%")) != std::string::npos; }
    double HymnLength() { return Audio.ClipLength("Audio/Hymn"); }
};

TEST_F(AudioPlayerTest, ANewProfileHasSoundOnAndTheButtonOffersToSwitchItOff) {
    Start();
    EXPECT_FALSE(Player().IsMuted());
    EXPECT_EQ(MuteSprite(), "SoundOff");
    Player().Mute();
    EXPECT_TRUE(Player().IsMuted());
    EXPECT_EQ(MuteSprite(), "SoundOn");
    EXPECT_EQ(Profile::Get(Data::Без_звука), 1);
}

// Only 1 mutes; any other stored value plays, and the next Mute stores 0 (sound stays on).
TEST_F(AudioPlayerTest, OddStoredValuesPlayAndTheNextMuteStoresZero) {
    struct Row {
        const char* stored;
        bool muted;
        int afterMute;
        bool mutedAfter;
    };
    for (const Row& row : {Row{"1", true, 0, false}, Row{"0", false, 1, true}, Row{"2", false, 0, false},
                           Row{"-1", false, 0, false}, Row{"0.5", false, 0, false}, Row{"1.00", true, 0, false}}) {
        SCOPED_TRACE(row.stored);
        Start(Decimal::Parse(row.stored));
        EXPECT_EQ(Player().IsMuted(), row.muted);
        Player().PlaySpecial();
        EXPECT_EQ(Audio.PlayedEffects.size(), row.muted ? 0u : 1u);
        Player().Mute();
        EXPECT_EQ(Profile::Get(Data::Без_звука), row.afterMute);
        EXPECT_EQ(Player().IsMuted(), row.mutedAfter);
    }
}

TEST_F(AudioPlayerTest, MutedEffectsAreSilentButTheHymnStillPlaysAndPays) {
    Start(Decimal(1));
    Player().PlaySpecial();
    Player().PlayBuy();
    Player().PlayMoneyMachine();
    EXPECT_TRUE(Audio.PlayedEffects.empty());
    ASSERT_GT(HymnLength(), 1.0);
    Player().PlayHymn();
    EXPECT_EQ(Audio.PlayedMusic, (std::vector<std::string>{"Audio/Hymn"}));
    Advance(HymnLength() - 0.5);
    EXPECT_FALSE(Paid());
    Advance(1);
    EXPECT_TRUE(Paid());
}

// The hymn card says what it does: how to earn the reward; while it plays the time left, counted
// down, and that a second press stops it without one; stopped, the reward is gone.
TEST_F(AudioPlayerTest, TheHymnCardSaysWhatItIsDoing) {
    Start();
    Label& status = Get<Label>("HymnStatus");
    EXPECT_EQ(status.Text.Get(), Text("%HymnIdle%"));
    const int64_t length = static_cast<int64_t>(std::ceil(HymnLength()));
    ASSERT_GT(length, 62);
    auto playing = [](int64_t left) {
        return "Playing, " + std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60) +
               " left\nPress again to stop\n(no reward)";
    };
    Player().PlayHymn();
    EXPECT_EQ(status.Text.Get(), playing(length));
    Advance(61);
    EXPECT_EQ(status.Text.Get(), playing(length - 61));
    Player().PlayHymn();  // the second press
    EXPECT_EQ(status.Text.Get(), Text("%HymnIdle%"));
    Advance(HymnLength());
    EXPECT_FALSE(Paid());
}

// Effects overlap each other and never cut the hymn off.
TEST_F(AudioPlayerTest, TwoEffectsInOneFrameEachPlayOnASourceOfTheirOwn) {
    Start();
    Player().PlayHymn();
    Player().PlaySpecial();
    Player().PlayBuy();
    ASSERT_EQ(Audio.PlayedEffects.size(), 2u);
    EXPECT_EQ(Audio.PlayedEffects[0].Name, "Audio/Special");
    EXPECT_EQ(Audio.PlayedEffects[1].Name, "Audio/Buy");
    for (const auto& effect : Audio.PlayedEffects) EXPECT_EQ(effect.Volume, 0.5f);
    EXPECT_TRUE(Audio.IsMusicPlaying());
    Advance(std::max(Audio.ClipLength("Audio/Special"), Audio.ClipLength("Audio/Buy")) + 0.1);
    EXPECT_TRUE(Audio.IsMusicPlaying());
    EXPECT_EQ(Audio.PlayedMusic, (std::vector<std::string>{"Audio/Hymn"}));
}

TEST_F(AudioPlayerTest, AnEffectWithoutAFileMakesNoSource) {
    Start();
    Player().PlayEffect("NoSuchClip");
    EXPECT_TRUE(Audio.PlayedEffects.empty());
}

// The end of an effect comes after its player may be gone (a scene change): nothing fails.
TEST_F(AudioPlayerTest, AnEffectOutlivingItsPlayerEndsQuietly) {
    Start();
    Player().PlaySpecial();
    World->Destroy(*World->Find("AudioPlayer"));
    Frames(1);
    EXPECT_EQ(World->Find("AudioPlayer"), nullptr);
    Advance(Audio.ClipLength("Audio/Special") + 0.5);
    EXPECT_EQ(Audio.PlayedEffects.size(), 1u);
}

// The effects' volume scales the rules' 0.5; at 0 nothing plays; mute stays what it was.
TEST_F(AudioPlayerTest, TheEffectsVolumeScalesEveryEffectAndMuteStillSilences) {
    const struct {
        std::optional<int64_t> stored;
        bool muted;
        std::optional<float> played;  // the volume of the effect played, none when silent
        int shown;
    } rows[] = {
        {std::nullopt, false, 0.5f, 100}, {100, false, 0.5f, 100}, {40, false, 0.2f, 40},
        {0, false, std::nullopt, 0},      {60, true, std::nullopt, 60},
        {250, false, 0.5f, 100},          {-5, false, std::nullopt, 0},  // out of range: the nearest end
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored ? std::to_string(*row.stored) : "unset");
        if (row.stored) Prefs.SetInt(AudioPlayer::EffectsVolumePreference, *row.stored);
        else Prefs.DeleteKey(AudioPlayer::EffectsVolumePreference);
        Start(Decimal(row.muted ? 1 : 0));
        EXPECT_EQ(AudioPlayer::EffectsVolume(), row.shown);
        Player().PlayBuy();
        ASSERT_EQ(Audio.PlayedEffects.size(), row.played ? 1u : 0u);
        if (row.played) {
            EXPECT_FLOAT_EQ(Audio.PlayedEffects[0].Volume, *row.played);
        }
        EXPECT_EQ(Player().IsMuted(), row.muted);
    }
    EXPECT_TRUE(DebugLogHas("EffectsVolume of 250"));
}

TEST_F(AudioPlayerTest, VolumeButtonsStepByTenWithinTheRangeAndAreKept) {
    Start();
    for (int i = 0; i < 3; ++i) Player().EffectsVolumeDown();
    EXPECT_EQ(Prefs.GetInt(AudioPlayer::EffectsVolumePreference), 70);
    Player().EffectsVolumeUp();
    Player().EffectsVolumeUp();
    Player().EffectsVolumeUp();
    Player().EffectsVolumeUp();
    EXPECT_EQ(AudioPlayer::EffectsVolume(), 100);  // not past 100
    AudioPlayer::SetHymnVolume(5);
    Player().HymnVolumeDown();
    EXPECT_EQ(AudioPlayer::HymnVolume(), 0);  // not below 0
    // Both stay through a new start, which hands the hymn's to the sound at once.
    Audio.SetMusicVolume(1);
    Start();
    EXPECT_EQ(AudioPlayer::EffectsVolume(), 100);
    EXPECT_EQ(Audio.MusicVolume(), 0.0f);
}

// The hymn's volume goes to the music at once, even while the hymn plays; at 0 it still plays
// to its end and pays, as a muted hymn does.
TEST_F(AudioPlayerTest, TheHymnVolumeChangesThePlayingHymnAndASilentHymnStillPays) {
    Prefs.SetInt(AudioPlayer::HymnVolumePreference, 30);
    Start();
    EXPECT_FLOAT_EQ(Audio.MusicVolume(), 0.3f);
    Player().PlayHymn();
    Player().HymnVolumeDown();
    EXPECT_FLOAT_EQ(Audio.MusicVolume(), 0.2f);
    AudioPlayer::SetHymnVolume(0);
    EXPECT_EQ(Audio.MusicVolume(), 0.0f);
    EXPECT_TRUE(Audio.IsMusicPlaying());
    Advance(HymnLength() + 0.5);
    EXPECT_TRUE(Paid());
    // The effects keep their own volume.
    Player().PlaySpecial();
    ASSERT_FALSE(Audio.PlayedEffects.empty());
    EXPECT_EQ(Audio.PlayedEffects.back().Name, "Audio/Special");
    EXPECT_FLOAT_EQ(Audio.PlayedEffects.back().Volume, 0.5f);
}

}  // namespace
}  // namespace velmora::testing
