// Timed rewards: the hymn heard to its end, the rewarded video and its wait, and the December
// corporate party.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdAdapter.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/Ads.hpp"
#include "game/economy/Extensions.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/ChristmasTree.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/AudioSource.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/widgets/Sprite.hpp"
#include "tests/game/engine/SpecialsFixture.hpp"

namespace velmora::testing {
namespace {

// A network that always has a rewarded video.
class ReadyAdapter : public AdAdapter {
public:
    bool IsReadyRewarded() override { return true; }
};

class TimedRewardsTest : public SpecialsFixture {
protected:
    void AddReadyNetwork() { Get<AdManager>("Ads").Adapters.push_back(&Network); }
    ReadyAdapter Network;
};

TEST_F(TimedRewardsTest, TheHymnPaysAHundredGrossTapsAndAtLeastAMillionToTheBalanceOnly) {
    struct Row {
        const char* gross;
        const char* paid;
        const char* shown;
    };
    const Row rows[] = {{"5000", "1000000", "1kk"}, {"10000", "1000000", "1kk"}, {"20000", "2000000", "2kk"},
                        {"123456", "12345600", "12.3kk"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gross);
        LoadSpecials();
        GrossTap(Decimal::Parse(row.gross));
        Controller().HymnListened();
        EXPECT_EQ(Profile::Get(Data::Деньги), Decimal::Parse(row.paid));
        EXPECT_EQ(Profile::Get(Data::Украдено), 0);
        EXPECT_EQ(Profile::Get(Data::Откачено), 0);
        // Not in grey: the hymn's thanks and the amount on the next line.
        EXPECT_EQ(LabelText("Comment"), Text("%Гимн%") + "\n" + row.shown);
        EXPECT_EQ(Audio.PlayedEffects.back().Name, "Audio/Buy");
    }
}

// The hymn pays a million when heard to its end. Stopping it once spoils every later playback
// of the run (a press while it plays stops it); a new run pays again.
TEST_F(TimedRewardsTest, TheHymnPaysWhenHeardToItsEndAndNothingOnceStopped) {
    enum class Step { Press, Wait, WaitOut, Restart };  // WaitOut: the hymn's length plus the seconds given
    struct Row {
        const char* name;
        std::vector<std::pair<Step, double>> steps;
        int64_t paid;
        bool playing;  // still playing after the last step
    };
    const Row rows[] = {
        {"a second before its end", {{Step::Press, 0}, {Step::WaitOut, -1}}, 0, true},
        {"heard to its end", {{Step::Press, 0}, {Step::WaitOut, 0.5}}, 1000000, false},
        {"stopped after ten seconds", {{Step::Press, 0}, {Step::Wait, 10}, {Step::Press, 0}}, 0, false},
        {"stopped, then its length waited", {{Step::Press, 0}, {Step::Wait, 10}, {Step::Press, 0}, {Step::WaitOut, 0}},
         0, false},
        {"played again after the stop",
         {{Step::Press, 0}, {Step::Wait, 10}, {Step::Press, 0}, {Step::Press, 0}, {Step::WaitOut, 1}}, 0, false},
        {"played a third time",
         {{Step::Press, 0}, {Step::Wait, 10}, {Step::Press, 0}, {Step::Press, 0}, {Step::WaitOut, 1}, {Step::Press, 0},
          {Step::WaitOut, 1}},
         0, false},
        {"a new run after the stop",
         {{Step::Press, 0}, {Step::Wait, 10}, {Step::Press, 0}, {Step::Restart, 0}, {Step::Press, 0}, {Step::WaitOut, 1}},
         1000000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadSpecials();
        const double length = Get<AudioSource>("AudioPlayer").ClipLength();
        ASSERT_GT(length, 10);
        for (const auto& [step, seconds] : row.steps) {
            switch (step) {
                case Step::Press: Get<AudioPlayer>("AudioPlayer").PlayHymn(); break;
                case Step::Wait: Advance(seconds); break;
                case Step::WaitOut: Advance(length + seconds); break;
                case Step::Restart: LoadSpecials(); break;
            }
        }
        EXPECT_EQ(Profile::Get(Data::Деньги), row.paid);
        EXPECT_EQ(Audio.IsMusicPlaying(), row.playing);
    }
}

TEST_F(TimedRewardsTest, AVideoPaysOnceEveryFiveMinutes) {
    struct Row {
        int64_t sinceLast;
        bool paid;
    };
    for (const Row& row : {Row{299, false}, Row{300, true}, Row{301, true}, Row{-5, false}}) {
        SCOPED_TRACE(row.sinceLast);
        LoadSpecials();
        const int64_t last = Now() - row.sinceLast;
        Profile::Set(Data::VideoAdsTime, last);
        Controller().VideoAdsReward();
        EXPECT_EQ(Profile::Get(Data::Деньги), row.paid ? 1000000 : 0);
        EXPECT_EQ(Profile::Get(Data::VideoAdsTime), row.paid ? Now() : last);
    }
}

TEST_F(TimedRewardsTest, AVideoPaysAThousandGrossTapsOrHalfTheRacketAsKickbacks) {
    struct Row {
        const char* stolen;  // the racket takes half a percent of the earnings
        const char* gross;
        const char* paid;
        const char* shown;
        const char* balance;
    };
    const Row rows[] = {
        {"2000000000", "1000", "5000000", "5kk", "5.000.000 rub."},  // half of a 10^7 racket beats 10^6
        {"2000000000", "8000", "8000000", "8kk", "8.000.000 rub."},  // 10^3 taps of 8000 beat 5 × 10^6
        {"0", "1234", "1200000", "1.2kk", "1.200.000 rub."},         // rounded to the short form
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.paid);
        LoadSpecials({{Data::Украдено, Decimal::Parse(row.stolen)}});
        GrossTap(Decimal::Parse(row.gross));
        Controller().VideoAdsReward();
        const Decimal paid = Decimal::Parse(row.paid);
        EXPECT_EQ(Profile::Get(Data::Деньги), paid);
        EXPECT_EQ(Profile::Get(Data::Откачено), paid);
        EXPECT_EQ(Profile::Get(Data::Украдено), Decimal::Parse(row.stolen));
        EXPECT_EQ(PlainText("Comment"), Format(Text("%VideoAdsFinished%"), {std::string(row.shown)}));
        EXPECT_EQ(Audio.PlayedEffects.back().Name, "Audio/Special");
        EXPECT_EQ(LabelText("Balance"), row.balance);
    }
}

TEST_F(TimedRewardsTest, WithoutAVideoTheButtonWaitsAndTheDotsFollowTheSecondsOfPlay) {
    LoadSpecials();
    EXPECT_FALSE(Ads::IsReady());  // the manager has no networks
    // One frame in, then a second more each time: whole seconds of play 1, 2, 3 and 4.
    const char* const dots[] = {".. ", "...", ".  ", ".. "};
    for (int second = 0; second < 4; ++second) {
        SCOPED_TRACE(second);
        Advance(1);
        Controller().VideoAdsUpdate();
        EXPECT_EQ(LabelText("VideoAdsTimer"), dots[second]);
        EXPECT_FALSE(Get<GameButton>("VideoAdsButton").GetEnabled());
    }
}

TEST_F(TimedRewardsTest, WithAVideoReadyTheButtonOpensWhenTheWaitIsOver) {
    struct Row {
        int64_t sinceLast;
        const char* timer;
        float progress;
        bool enabled;
    };
    const Row rows[] = {
        {0, "0:05:00", 0, false}, {150, "0:02:30", 0.5f, false}, {299, "0:00:01", 1 - 1.0f / 300, false},
        {300, "", 0, true},       {100000, "", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sinceLast);
        LoadSpecials();
        AddReadyNetwork();
        Profile::Set(Data::VideoAdsTime, Now() - row.sinceLast);
        Controller().VideoAdsUpdate();
        EXPECT_EQ(LabelText("VideoAdsTimer"), row.timer);
        EXPECT_FLOAT_EQ(Get<Sprite>("VideoAdsProgress").FillAmount, row.progress);
        EXPECT_EQ(Get<GameButton>("VideoAdsButton").GetEnabled(), row.enabled);
        float progress = -1;
        const std::optional<std::string> timer = Engine::GetZombieTVTimer(progress);
        EXPECT_EQ(timer.has_value(), !row.enabled);
    }
}

TEST_F(TimedRewardsTest, ThePartyButtonIsOfferedOnlyInDecemberByTheLocalDate) {
    struct Row {
        DateTime utc;
        int offsetHours;
        bool shown;
    };
    const Row rows[] = {
        {DateTime(2026, 12, 1, 12, 0, 0), 0, true},
        {DateTime(2026, 6, 1, 12, 0, 0), 0, false},
        {DateTime(2026, 11, 30, 22, 0, 0), 3, true},   // already December where the player is
        {DateTime(2026, 12, 31, 22, 0, 0), 3, false},  // already January
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.utc.ToIso8601());
        Clock.SetUtc(row.utc);
        Clock.SetOffset(TimeSpan::FromSeconds(row.offsetHours * 3600LL));
        LoadSpecials();
        EXPECT_EQ(ChristmasTree::ChristmasTreeEvent(), row.shown);
        EXPECT_EQ(World->Find("ChristmasTreeArea")->ActiveSelf(), row.shown);
    }
}

TEST_F(TimedRewardsTest, APartyRunsAnHourWithItsBarAndTimerAndDoublesTheKickbacks) {
    Clock.SetUtc(DateTime(2026, 12, 31, 23, 30, 0));
    LoadSpecials({{Data::Ремонт_дорог, 1}});
    const int64_t start = Now();
    Get<ChristmasTree>("ChristmasTree").CreateChristmasTree();
    EXPECT_EQ(Profile::Get(Data::ChristmasTree), start + 3600);
    EXPECT_EQ(PlainText("Comment"), Text("%Корпоратив1%"));
    EXPECT_EQ(Audio.PlayedEffects.back().Name, "Audio/Special");
    EXPECT_NE(LabelText("RollbackTotal0").find(" (x2)"), std::string::npos);
    struct Row {
        int64_t elapsed;
        const char* timer;
        float progress;
        bool enabled;
    };
    const Row rows[] = {
        {0, "01:00:00", 0, false},           {1, "00:59:59", 1 - 3599.0f / 3600, false},
        {1800, "00:30:00", 0.5f, false},     {3599, "00:00:01", 1 - 1.0f / 3600, false},
        {3600, "", 0, true},                 {7200, "", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.elapsed);
        Clock.SetUtc(DateTime(2026, 12, 31, 23, 30, 0) + TimeSpan::FromSeconds(row.elapsed));
        Get<ChristmasTree>("ChristmasTree").UpdateChristmasTree();
        EXPECT_EQ(LabelText("ChristmasTreeTimer"), row.timer);
        EXPECT_FLOAT_EQ(Get<Sprite>("ChristmasTreeProgress").FillAmount, row.progress);
        EXPECT_EQ(Get<GameButton>("ChristmasTreeButton").GetEnabled(), row.enabled);
    }
    // Into January the party ran its hour; the button's object stays until the next start.
    EXPECT_TRUE(World->Find("ChristmasTreeArea")->ActiveSelf());
}

}  // namespace
}  // namespace velmora::testing
