// The away report after more than a minute away: its figures are the offline step's own.
#include <gtest/gtest.h>

#include <array>

#include "game/economy/Extensions.hpp"
#include "game/engine/AwayReport.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/SceneObject.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

constexpr std::string_view AwayScene = R"({
  "objects": [
    {"name": "TaskScheduler", "components": [{"type": "TaskScheduler"}]},
    {"name": "Engine", "components": [{"type": "Engine", "TaskScheduler": "TaskScheduler", "Comment": "Comment",
      "AwayReport": "AwayReport"}]},
    {"name": "Comment", "components": [{"type": "Label"}]},
    {"name": "AwayReport", "components": [{"type": "AwayReport", "Panel": "AwayPanel", "Away": "Away",
      "Kickbacks": "Kickbacks", "Inflation": "Inflation", "Corruption": "Corruption", "Ended": "Ended", "Ready": "Ready"}]},
    {"name": "AwayPanel", "active": false, "children": [
      {"name": "Away", "components": [{"type": "Label"}]},
      {"name": "Kickbacks", "components": [{"type": "Label"}]},
      {"name": "Inflation", "components": [{"type": "Label"}]},
      {"name": "Corruption", "components": [{"type": "Label"}]},
      {"name": "Ended", "components": [{"type": "Label"}]},
      {"name": "Ready", "components": [{"type": "Label"}]}]}
  ]})";

class AwayReportTest : public GameFixture {
protected:
    bool Shown() { return World->Find("AwayPanel")->ActiveSelf(); }
    std::string LabelText(std::string_view name) { return Get<Label>(name).Text; }
    int64_t Now() const { return TimeHelper::TimeSecondsUtc(); }
};

TEST_F(AwayReportTest, TwoHoursAwayShowTheOfflineStepsFigures) {
    const int64_t now = Now();
    // Two hours away: the boost ran out an hour ago, the mask still runs; the racket, the
    // bribe's door and the forex pause all opened during the absence.
    SaveProfileAgo(7200, {{Data::Ремонт_дорог, 10},
                          {Data::Коррупция, 10},
                          {Data::Инфляция, 20},
                          {Data::Откачено, 500},
                          {Data::Boost, now - 3600},
                          {Data::Mask, now + 100},
                          {Data::Украдено, 2000000000},
                          {Data::Рэкет, now - 14401 - 3600},
                          {Data::Взятка_предложена, 1},
                          {Data::Время_взятки, now - 1000},
                          {Data::Фондовый_рынок_уровень, 1},
                          {Data::Фондовый_рынок_время, now - 7300}});
    const std::array<uint8_t, 4> seven{7, 0, 0, 0};  // the start's random hint: 7
    CRandom::SetBufferForTest(seven);
    Load(AwayScene);
    const Decimal credited = Profile::Get(Data::Откачено) - Decimal(500);  // the offline step's credit
    ASSERT_GT(credited, Decimal::Zero);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(LabelText("Away"), "Away for 2 h 0 min");
    EXPECT_EQ(LabelText("Kickbacks"), "Kickbacks paid: " + Extensions::ToPriceLong(credited) + " rub.");
    // 20 - 7200 / 400 = 2; 10 + 7200 / 1400 = 15.1, rounded 15.
    EXPECT_EQ(LabelText("Inflation"), "Inflation: 20% → 2%");
    EXPECT_EQ(LabelText("Corruption"), "Corruption: 10% → 15%");
    EXPECT_EQ(Profile::Get(Data::Инфляция), Decimal(2));
    EXPECT_EQ(Profile::Get(Data::Коррупция), Decimal(15));
    // Inflation fell (good news, green), corruption rose (red).
    EXPECT_EQ(Get<Label>("Inflation").Tint.Get(), *Color::FromHex(AwayReport::BetterTint));
    EXPECT_EQ(Get<Label>("Corruption").Tint.Get(), *Color::FromHex(AwayReport::WorseTint));
    EXPECT_EQ(LabelText("Ended"), "Ran out: the kickback boost");
    EXPECT_EQ(LabelText("Ready"), "Ready: the racket, a bribe to collect, the next forex step");
    // The comment line still shows what the start shows.
    EXPECT_EQ(Get<Label>("Comment").Text, "[505050]" + Text("%Hint7%") + "[-]");

    Get<AwayReport>("AwayReport").Close();
    EXPECT_FALSE(Shown());
}

// The report lists the racket as ready from the second RacketReady says so: once more than its
// 14400 s wait have passed since the last one.
TEST_F(AwayReportTest, TheRacketIsListedReadyFromTheSecondItIsReady) {
    struct Case {
        int64_t SinceRacket;
        bool Ready;
    };
    for (const Case c : {Case{14400, false}, Case{14401, true}}) {
        SCOPED_TRACE(c.SinceRacket);
        SaveProfileAgo(7200, {{Data::Украдено, 2000000000}, {Data::Рэкет, Now() - c.SinceRacket}});
        Load(AwayScene);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(Engine::CalcRacketTimeout(), 14400);
        EXPECT_EQ(Engine::RacketReady(), c.Ready);
        EXPECT_EQ(LabelText("Ready"), c.Ready ? "Ready: the racket" : "");
    }
}

// The time away in days, hours and minutes of the player's language.
TEST_F(AwayReportTest, TimeAwayInDaysHoursAndMinutes) {
    struct Case {
        int64_t Seconds;
        const char* English;
        const char* Russian;
    };
    for (const Case& c : {Case{61, "Away for 1 min", "Вас не было 1 мин"}, Case{3599, "Away for 59 min", "Вас не было 59 мин"},
                          Case{86400, "Away for 1 d 0 h 0 min", "Вас не было 1 д 0 ч 0 мин"},
                          Case{18644602, "Away for 215 d 19 h 3 min", "Вас не было 215 д 19 ч 3 мин"}}) {
        for (const char* language : {"English", "Russian"}) {
            SCOPED_TRACE(std::to_string(c.Seconds) + " " + language);
            Prefs.SetString("Language", language);
            SaveProfileAgo(c.Seconds);
            Load(AwayScene);
            ASSERT_TRUE(Shown());
            EXPECT_EQ(LabelText("Away"), std::string(language) == "English" ? c.English : c.Russian);
        }
    }
}

// At the largest balance nothing more is paid, and the line says why; a figure that stayed is
// neither good nor bad news.
TEST_F(AwayReportTest, KickbacksAtTheLargestBalanceSayWhy) {
    for (const bool capped : {false, true}) {
        SCOPED_TRACE(capped);
        SaveProfileAgo(7200, {{Data::Ремонт_дорог, 10}, {Data::Коррупция, 100}, {Data::Деньги, capped ? Decimal::MaxValue : Decimal(5)},
                              {Data::Откачено, capped ? Decimal::MaxValue : Decimal(5)}});
        Load(AwayScene);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(LabelText("Kickbacks").find(Text("%AwayAtCap%")) != std::string::npos, capped) << LabelText("Kickbacks");
        if (capped) {
            EXPECT_EQ(LabelText("Kickbacks"), "Kickbacks paid: 0 rub.\n" + Text("%AwayAtCap%"));
        }
        EXPECT_EQ(Get<Label>("Inflation").Tint.Get(), *Color::FromHex(AwayReport::SameTint));
    }
}

TEST_F(AwayReportTest, OnlyAnAbsenceOfMoreThanAMinuteAtStartOrOnResume) {
    SaveProfileAgo(60, {{Data::Инфляция, 3}});
    Load(AwayScene);
    EXPECT_FALSE(Shown());

    SaveProfileAgo(61, {{Data::Инфляция, 3}});
    Load(AwayScene);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(LabelText("Ended"), "");
    EXPECT_EQ(LabelText("Ready"), "");
    Get<AwayReport>("AwayReport").Close();

    // On resume, once the offline step has run: 4000 s away takes 10 points of inflation.
    Frames(1);
    Profile::Set(Data::Инфляция, 30);
    World->Pause();  // saves
    Clock.Advance(TimeSpan::FromSeconds(4000));
    World->Resume();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(LabelText("Away"), "Away for 1 h 6 min");
    EXPECT_EQ(LabelText("Inflation"), "Inflation: 30% → 20%");
}

}  // namespace
}  // namespace velmora::testing
