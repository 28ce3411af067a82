// The panel of the settings page's "Sound and statistics" button on the game's own scene: the statistics read from the
// profile, the volumes' buttons, and a panel that holds the keys while it is up.
#include <gtest/gtest.h>

#include <string>

#include "game/engine/Engine.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/SettingsPanel.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class SettingsPanelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadGameScene();
        Frames(2);
    }
    SettingsPanel& Panel() { return Get<SettingsPanel>("SettingsPanel"); }
    Engine& Game() { return Get<Engine>("Engine"); }
    // A click on the object's collider, routed as any touch (a covered button does not answer).
    void Click(std::string_view object) {
        const Vector3 at = World->WorldToScreen(Get<Collider>(object).WorldBounds().Center());
        World->GetInput().TouchDown(0, at);
        World->GetInput().TouchUp(0, at);
        Advance(0.2);
    }
    void Key(const std::string& key) {
        World->GetInput().PressKey(key);
        Advance(0.6);
    }
    std::string Text(Label* label) { return label->GetText(); }
};

TEST_F(SettingsPanelTest, TheStatisticsAreTheProfilesOwnFigures) {
    Profile::Set(Data::StartTime, Decimal(TimeHelper::TimeSecondsUtc() - 90061));  // 1 d 1 h 1 min 1 s
    Profile::Set(Data::Кликер, Decimal(1234567));
    Profile::Set(Data::Украдено, Decimal::Parse("98765432"));
    Profile::Set(Data::Откачено, Decimal(5000));
    Profile::Set(Data::RacketPerformed, Decimal(12));
    Profile::Set(Data::Взятка, Decimal::Parse("4500000000"));
    Profile::Set(Data::Фондовый_рынок_получено, Decimal(0));
    Panel().Open();
    EXPECT_EQ(Text(Panel().Played), "1 d 1 h 1 min");
    EXPECT_EQ(Text(Panel().Taps), "1,234,567");
    EXPECT_EQ(Text(Panel().Stolen), "98.765.432 rub.");
    EXPECT_EQ(Text(Panel().Kickbacks), "5.000 rub.");
    EXPECT_EQ(Text(Panel().Rackets), "12");
    EXPECT_EQ(Text(Panel().Bribes), "4.500.000.000 rub.");
    EXPECT_EQ(Text(Panel().Forex), "0 rub.");
    // The time played goes on while the panel is up.
    Advance(61);
    EXPECT_EQ(Text(Panel().Played), "1 d 1 h 2 min");
}

TEST_F(SettingsPanelTest, TimePlayedIsDaysHoursAndMinutes) {
    const struct {
        int64_t seconds;
        const char* text;
    } rows[] = {{0, "0 d 0 h 0 min"},       {59, "0 d 0 h 0 min"},      {3600, "0 d 1 h 0 min"},
                {86399, "0 d 23 h 59 min"}, {86400, "1 d 0 h 0 min"},   {400 * 86400 + 7260, "400 d 2 h 1 min"},
                {-5, "0 d 0 h 0 min"}};
    for (const auto& row : rows) EXPECT_EQ(SettingsPanel::PlayedText(row.seconds), row.text) << row.seconds;
}

TEST_F(SettingsPanelTest, ItsButtonOpensItTheVolumesStepAndWhileUpItHoldsTheKeys) {
    Game().ShowPage7();
    Advance(1);
    Click("SettingsPanelOpener");
    ASSERT_TRUE(Panel().IsOpen());
    Click("EffectsVolumeDown");
    Click("HymnVolumeDown");
    Click("HymnVolumeDown");
    EXPECT_EQ(Text(Panel().EffectsVolume), "90%");
    EXPECT_EQ(Text(Panel().HymnVolume), "80%");
    EXPECT_EQ(Prefs.GetInt(AudioPlayer::HymnVolumePreference), 80);
    EXPECT_FLOAT_EQ(Audio.MusicVolume(), 0.8f);
    // Keys do not reach the game behind it: no tap, no page turned, no quit question.
    const Decimal taps = Profile::Get(Data::Кликер);
    Key("Space");
    Key("Left");
    EXPECT_EQ(Profile::Get(Data::Кликер), taps);
    EXPECT_EQ(Game().PageShown(), 7);
    // Nor does a drag across it slide the pages.
    const Vector3 from{static_cast<float>(World->ScreenWidth()) * 0.8f, static_cast<float>(World->ScreenHeight()) * 0.5f, 0};
    World->GetInput().TouchDown(0, from);
    for (int i = 1; i <= 10; ++i) {
        Frames(1);
        World->GetInput().TouchMove(0, Vector3{from.x - static_cast<float>(i) * from.x * 0.07f, from.y, 0});
    }
    World->GetInput().TouchUp(0, Vector3{from.x * 0.3f, from.y, 0});
    Advance(1);
    EXPECT_EQ(Game().PageShown(), 7);
    Key("Escape");
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_FALSE(World->Find("QuitQuestion")->ActiveSelf());
    Key("Space");
    EXPECT_GT(Profile::Get(Data::Кликер), taps);
    // The close button does the same.
    Click("SettingsPanelOpener");
    ASSERT_TRUE(Panel().IsOpen());
    Click("SettingsPanelClose");
    EXPECT_FALSE(Panel().IsOpen());
}

}  // namespace
}  // namespace velmora::testing
