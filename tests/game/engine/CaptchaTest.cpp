// The captcha: when it opens, what the keypad shows, what a right answer pays and when the
// count is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Md5.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/ColorHelper.hpp"
#include "game/ui/TweenPanel.hpp"
#include "tests/game/engine/SpecialsFixture.hpp"

namespace velmora::testing {
namespace {

const Color Grey = ColorHelper::GetColor(150, 150, 150, 255);
const Color Green = ColorHelper::GetColor(0, 150, 0, 255);

class CaptchaTest : public SpecialsFixture {
protected:
    int Clicks() { return static_cast<int>(Prefs.GetInt(Md5::Encode(CaptchaKey), 0)); }
    void SetClicks(int count) { Prefs.SetInt(Md5::Encode(CaptchaKey), count); }
    // The next two draws give a and b (each 10 … 39).
    static void NextQuestion(int a, int b) {
        const std::array<uint8_t, 8> bytes{static_cast<uint8_t>(a - 10), 0, 0, 0, static_cast<uint8_t>(b - 10), 0, 0, 0};
        CRandom::SetBufferForTest(bytes);
    }
    // The count just past the limit and the question a + b on the panel.
    void Ask(int a, int b) {
        SetClicks(Engine::CaptchaMax);
        NextQuestion(a, b);
        Controller().CaptchaInc(1);
    }
    void Keys(const std::vector<int>& digits) {
        for (int digit : digits) Controller().CaptchaPress(digit);
    }
    const Color& ResultColor() { return Get<Label>("CaptchaResult").Tint; }
    std::string Question(int a, int b) { return Format(Text("%CaptchaMessage%"), {a, b}); }
};

TEST_F(CaptchaTest, OneTapPastTheLimitOpensThePanelWithAQuestionAskedTwice) {
    LoadSpecials();
    SetClicks(Engine::CaptchaMax - 1);
    Controller().CaptchaInc(1);
    // At exactly 2000 no panel and no question yet.
    EXPECT_EQ(Clicks(), 2000);
    EXPECT_FALSE(Controller().CaptchaNeeded());
    Advance(Get<TweenPanel>("CaptchaPanel").DefaultTimeout + 0.1);
    EXPECT_FALSE(Get<TweenPanel>("CaptchaPanel").Displayed());
    const std::string asked = Text("%CaptchaMessage%").substr(0, Text("%CaptchaMessage%").find('{'));
    EXPECT_EQ(PlainText("Comment").find(asked), std::string::npos) << PlainText("Comment");
    Ask(17, 25);
    EXPECT_EQ(Clicks(), 2001);
    EXPECT_TRUE(Controller().CaptchaNeeded());
    EXPECT_EQ(LabelText("CaptchaResult"), "?");
    EXPECT_EQ(ResultColor(), Grey);
    EXPECT_EQ(PlainText("Comment"), Question(17, 25));
    // Whatever the line says meanwhile, the question is back once the panel has slid in.
    Controller().ShowComment("%Подсказка%");
    Advance(Get<TweenPanel>("CaptchaPanel").DefaultTimeout + 0.1);
    EXPECT_TRUE(Get<TweenPanel>("CaptchaPanel").Displayed());
    EXPECT_EQ(PlainText("Comment"), Question(17, 25));
}

TEST_F(CaptchaTest, TheEntryShowsTheLastTwoDigitsInGreenOnlyWhenTheyAreTheSum) {
    struct Row {
        std::vector<int> digits;
        const char* shown;
        bool green;
    };
    const Row rows[] = {
        {{4, 2}, "42", true}, {{4, 2, 1}, "21", false}, {{5}, "5", false},
        {{0, 5}, "05", false}, {{2, 4}, "24", false},  {{9, 9, 4, 2}, "42", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        LoadSpecials();
        Ask(17, 25);
        Keys(row.digits);
        EXPECT_EQ(LabelText("CaptchaResult"), row.shown);
        EXPECT_EQ(ResultColor(), row.green ? Green : Grey);
    }
}

// The panel shows the sum it asks for, and each question starts from an empty entry: no digit
// of the last answer shows again; the clear key empties it.
TEST_F(CaptchaTest, EachQuestionShowsItsSumAndStartsEmpty) {
    LoadSpecials();
    Ask(17, 25);
    EXPECT_EQ(LabelText("CaptchaQuestion"), "17 + 25 = ?");
    Keys({4, 2});
    Controller().CaptchaSubmit();
    Advance(2);
    Ask(30, 14);
    EXPECT_EQ(LabelText("CaptchaQuestion"), "30 + 14 = ?");
    EXPECT_EQ(LabelText("CaptchaResult"), "?");
    Keys({4});
    EXPECT_EQ(LabelText("CaptchaResult"), "4");
    Keys({4});
    EXPECT_EQ(LabelText("CaptchaResult"), "44");
    EXPECT_EQ(ResultColor(), Green);
    Controller().CaptchaErase();
    EXPECT_EQ(LabelText("CaptchaResult"), "?");
    Keys({1});
    EXPECT_EQ(LabelText("CaptchaResult"), "1");
}

TEST_F(CaptchaTest, TheRightSumPaysTwoHundredGrossTapsAsKickbacksOnceAndClosesThePanel) {
    LoadSpecials({{Data::Украдено, 5}});
    GrossTap(1500);
    Ask(17, 25);
    Advance(1);
    Keys({4, 2});
    Controller().CaptchaSubmit();
    EXPECT_EQ(Profile::Get(Data::Деньги), 300000);
    EXPECT_EQ(Profile::Get(Data::Откачено), 300000);
    EXPECT_EQ(Profile::Get(Data::Украдено), 5);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(PlainText("Comment"), Format(Text("%CaptchaSuccess%"), {std::string("300k")}));
    ASSERT_FALSE(Audio.PlayedEffects.empty());
    EXPECT_EQ(Audio.PlayedEffects.back().Name, "Audio/Special");
    // A second submit before the panel has gone pays nothing: the count is 0 already.
    Controller().CaptchaSubmit();
    EXPECT_EQ(Profile::Get(Data::Деньги), 300000);
    EXPECT_TRUE(Get<TweenPanel>("CaptchaPanel").Displayed());
    Advance(1.5);
    EXPECT_FALSE(Get<TweenPanel>("CaptchaPanel").Displayed());
    // The next captcha starts from an empty entry.
    Ask(30, 30);
    Controller().CaptchaPress(6);
    EXPECT_EQ(LabelText("CaptchaResult"), "6");
}

TEST_F(CaptchaTest, AWrongSumOrACountWithinTheLimitPaysNothing) {
    LoadSpecials();
    Ask(17, 25);
    Keys({2, 4});
    Controller().CaptchaSubmit();
    EXPECT_EQ(Profile::Get(Data::Деньги), 0);
    EXPECT_EQ(Clicks(), 2001);
    // The right entry with the count already cleared elsewhere.
    Keys({4, 2});
    Controller().CapchaReset();
    Controller().CaptchaSubmit();
    EXPECT_EQ(Profile::Get(Data::Деньги), 0);
}

// At start the count is cleared after more than five minutes away; a count still above 2000
// brings the captcha back one second after creation.
TEST_F(CaptchaTest, ARestartMoreThanFiveMinutesAfterTheLastSaveClearsTheCount) {
    struct Row {
        int64_t away;
        int clicks;
        int clicksAfter;
        bool shown;
    };
    const Row rows[] = {{301, 2500, 0, false},  {300, 2500, 2500, true}, {300, 2000, 2000, false},
                        {10, 2001, 2001, true}, {10, 1500, 1500, false}, {10, -5, -5, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("away " + std::to_string(row.away) + " s, count " + std::to_string(row.clicks));
        SetClicks(row.clicks);
        LoadSpecials({}, row.away);
        EXPECT_EQ(Clicks(), row.clicksAfter);
        EXPECT_EQ(Controller().GetClicks(), std::max(row.clicksAfter, 0));  // a negative count reads as 0
        Advance(0.8);
        EXPECT_FALSE(Get<TweenPanel>("CaptchaPanel").Displayed());
        Advance(1.2);
        EXPECT_EQ(Get<TweenPanel>("CaptchaPanel").Displayed(), row.shown);
        Get<TweenPanel>("CaptchaPanel").Hide(0.0f);
    }
}

}  // namespace
}  // namespace velmora::testing
