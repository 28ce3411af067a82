// The keyboard on the game's own scene: each key presses the button it stands for, through
// the same routing and guards as a click; Escape asks before it is the back key; and the
// same-point guard says once in the comment line why it stops answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>

#include "game/engine/AwayReport.hpp"
#include "game/engine/Engine.hpp"
#include "game/services/GamesServicesClient.hpp"
#include "game/ui/KeyboardControls.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/services/LocalGameServices.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/services/ServicesFixture.hpp"

namespace velmora::testing {
namespace {

class KeyboardControlsTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        LoadGameScene();
        Frames(2);
    }
    Engine& Game() { return Get<Engine>("Engine"); }
    // A key as the window sends it, then time for its press to land and the slide to end.
    void Press(const std::string& key, double seconds = 0.6) {
        World->GetInput().PressKey(key);
        Advance(seconds);
    }
    bool Asking() { return World->Find("QuitQuestion")->ActiveSelf(); }
    std::string Comment() { return Label::StripTags(Game().Comment->Text.Get()); }
};

TEST_F(KeyboardControlsTest, SpaceAndReturnPressTheActionButtonAndTheArrowsAndDigitsTurnPages) {
    const Decimal before = Profile::Get(Data::Украдено);
    Press("Space", 0.2);
    const Decimal once = Profile::Get(Data::Украдено);
    EXPECT_GT(once, before);
    Press("Return", 0.2);
    EXPECT_GT(Profile::Get(Data::Украдено), once);

    struct Step {
        const char* key;
        int page;
    };
    const Step steps[] = {{"Right", 1}, {"Right", 2}, {"Left", 1}, {"Left", 0}, {"Left", 7}, {"Right", 0},
                          {"3", 2},     {"8", 7},     {"1", 0},    {"9", 0},    {"0", 0}};
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(Game().PageShown(), s.page) << "after " << s.key;
    }
    // A covered button does not answer a key any more than a click: under the question nothing
    // is pressed (the key only leaves the question).
    Press("Escape");
    Press("Right");
    EXPECT_EQ(Game().PageShown(), 0);
    EXPECT_FALSE(Asking());
}

TEST_F(KeyboardControlsTest, EscapeAsksFirstThenEscapeOrReturnIsTheBackKeyAndAnythingElseStays) {
    struct Case {
        const char* second;  // the key after Escape; "" for a click
        bool quits;
    };
    const Case cases[] = {{"Escape", true}, {"Return", true}, {"Space", false}, {"Left", false}, {"", false}};
    for (const Case& c : cases) {
        LoadGameScene();
        Frames(2);
        Press("Escape");
        EXPECT_TRUE(Asking()) << c.second;
        EXPECT_FALSE(World->QuitRequested()) << c.second;
        EXPECT_EQ(Label::StripTags(Get<Label>("QuitQuestionText").Text.Get()), "Quit? Your progress is saved.");
        const Decimal stolen = Profile::Get(Data::Украдено);
        if (*c.second) {
            Press(c.second);
        } else {
            World->GetInput().TouchDown(0, {10, 10, 0});
            World->GetInput().TouchUp(0, {10, 10, 0});
            Advance(0.2);
        }
        EXPECT_FALSE(Asking()) << c.second;
        EXPECT_EQ(World->QuitRequested(), c.quits) << c.second;
        if (c.quits) {
            EXPECT_NE(std::find(Journal.begin(), Journal.end(), "save"), Journal.end()) << c.second;
        }
        EXPECT_EQ(Profile::Get(Data::Украдено), stolen) << c.second << " also pressed what it stands for";
    }
}

TEST_F(KeyboardControlsTest, OnTheCaptchaTheDigitsBackspaceAndReturnWork) {
    Game().CaptchaInc(Engine::CaptchaMax + 1);
    Advance(1.5);  // the panel slides in
    std::smatch sum;
    const std::string asked = Game().CaptchaQuestion->Text;  // the sum on the panel
    ASSERT_TRUE(std::regex_search(asked, sum, std::regex("(\\d+) \\+ (\\d+)"))) << asked;
    const std::string answer = std::to_string(std::stoi(sum[1]) + std::stoi(sum[2]));
    Label& result = *Game().CaptchaResult;
    Press("9", 0.2);
    Press("Backspace", 0.2);
    EXPECT_EQ(result.Text, "?");
    Press(std::string(1, answer[0]), 0.2);
    Press(std::string(1, answer[1]), 0.2);
    EXPECT_EQ(result.Text, answer);
    EXPECT_EQ(Game().PageShown(), 0);  // digits on the captcha are not pages
    const Decimal money = Profile::Get(Data::Деньги);
    Press("Return", 0.2);
    EXPECT_GT(Profile::Get(Data::Деньги), money);
    EXPECT_FALSE(Game().CaptchaNeeded());
}

TEST_F(KeyboardControlsTest, TheSamePointGuardSaysOnceToMoveThePointer) {
    const std::string hint = Text("%Сдвиньте_указатель%");
    ASSERT_EQ(hint, "Move the pointer a little: taps at exactly the same point do not count.");
    // The ad banner comes within seconds and raises the bottom of the screen, the button with
    // it; a run of presses at one point starts once it has settled.
    Advance(12);
    // Each press is two events at the button's centre; the guard drops past 100 of them.
    for (int i = 0; i < 50; ++i) Press("Space", 0.2);
    EXPECT_NE(Comment(), hint);
    Press("Space", 0.2);  // its down is the 101st event and counts; its up is dropped
    EXPECT_EQ(Comment(), hint);
    const Decimal counted = Profile::Get(Data::Украдено);
    Game().ShowComment("something else");
    for (int i = 0; i < 5; ++i) Press("Space", 0.2);
    EXPECT_EQ(Comment(), "something else");  // once a run
    EXPECT_EQ(Profile::Get(Data::Украдено), counted);  // and the presses stay dropped
    // A click a little off the centre ends the run: it counts, and so do the keys after it.
    const Vector3 centre = World->WorldToScreen(Get<Collider>("Theft").WorldBounds().Center());
    const Vector3 aside = centre + Vector3{4, 3, 0};
    World->GetInput().TouchDown(0, aside);
    World->GetInput().TouchUp(0, aside);
    Advance(0.2);
    const Decimal clicked = Profile::Get(Data::Украдено);
    EXPECT_GT(clicked, counted);
    Press("Space", 0.2);
    EXPECT_GT(Profile::Get(Data::Украдено), clicked);
}

// A screen over the game holds the keys: while it is up no key reaches the game behind it (no
// tap, no page, no quit question), Escape answers the screen as its close button would, and
// once it is gone the keys play again.
TEST_F(KeyboardControlsTest, AScreenOverTheGameHoldsTheKeysAndEscapeClosesIt) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::function<bool()> up;
        bool escapeCloses;  // false: Escape leaves it up (it cannot be closed yet)
    };
    AdDisplay& ads = AdDisplay::Instance();
    auto present = [&](bool rewarded, double length) {
        ads.Close(true);
        AdDisplay::Ad ad;
        ad.Network = "Test";
        ad.Rewarded = rewarded;
        ad.Length = length;
        ASSERT_TRUE(ads.Present(ad));
    };
    const Case cases[] = {
        {"a video before its end (Escape asks first)", [&] { present(true, 30); }, [&] { return ads.Showing(); }, false},
        {"a video at its end", [&] { present(true, 0.1); }, [&] { return ads.Showing(); }, true},
        {"an interstitial counting down", [&] { present(false, 30); }, [&] { return ads.Showing(); }, false},
        {"an interstitial at its end", [&] { present(false, 0.1); }, [&] { return ads.Showing(); }, true},
        {"the away report",
         [&] {
             AwayFigures figures;
             figures.From = TimeHelper::TimeSecondsUtc() - 7200;
             figures.To = TimeHelper::TimeSecondsUtc();
             Get<AwayReport>("AwayReport").Report(figures);
         },
         [&] { return World->Find("AwayPanel")->ActiveSelf(); }, true},
        {"the cloud slot picker",
         [&] {
             Game().CloudSave();
             Frames(5);
             Game().CloudLoad();
         },
         [&] { return Services->Shown() != LocalGameServices::Screen::None; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamesServicesClient::Reset();  // its handlers are the last scene's Engine's
        LoadGameScene();
        Advance(12);  // the banner has come and the bottom has settled
        c.raise();
        Advance(0.5);
        ASSERT_TRUE(c.up());
        const Decimal stolen = Profile::Get(Data::Украдено);
        for (const char* key : {"Space", "Return", "Right", "3", "Backspace"}) {
            Press(key);
            EXPECT_TRUE(c.up()) << key << " closed it";
            EXPECT_EQ(Profile::Get(Data::Украдено), stolen) << key << " tapped behind it";
            EXPECT_EQ(Game().PageShown(), 0) << key << " turned the page behind it";
        }
        Press("Escape");
        EXPECT_EQ(c.up(), !c.escapeCloses);
        EXPECT_FALSE(Asking()) << "Escape asked to quit over it";
        EXPECT_FALSE(World->QuitRequested());
        if (c.up()) continue;
        Press("Space", 0.2);
        EXPECT_GT(Profile::Get(Data::Украдено), stolen) << "the keys do not play once it is gone";
    }
    ads.Close(true);
}

// On a video before its end Escape asks as the close button does, and the question holds the
// keys: Escape keeps watching, Return closes the video without its reward.
TEST_F(KeyboardControlsTest, EscapeOnARunningVideoAsksThenEscapeKeepsWatchingAndReturnCloses) {
    AdDisplay& ads = AdDisplay::Instance();
    bool ended = true;
    int closed = 0;
    AdDisplay::Ad ad;
    ad.Network = "Test";
    ad.Rewarded = true;
    ad.Length = 30;
    ad.OnClosed = [&](bool e) { ended = e, ++closed; };
    ASSERT_TRUE(ads.Present(ad));
    Advance(0.5);
    SceneObject* question = World->Find("AdSkipQuestion");
    ASSERT_NE(question, nullptr);
    Press("Escape");
    EXPECT_TRUE(question->ActiveInHierarchy());
    const double left = ads.SecondsLeft();
    for (const char* key : {"Space", "Right", "3"}) {
        Press(key);
        EXPECT_TRUE(question->ActiveInHierarchy()) << key << " answered the question";
    }
    EXPECT_DOUBLE_EQ(ads.SecondsLeft(), left) << "the video ran on under the question";
    Press("Escape");
    EXPECT_FALSE(question->ActiveInHierarchy());
    EXPECT_TRUE(ads.Showing());
    EXPECT_LT(ads.SecondsLeft(), left);
    Press("Escape");
    ASSERT_TRUE(question->ActiveInHierarchy());
    Press("Return");
    EXPECT_FALSE(ads.Showing());
    EXPECT_FALSE(question->ActiveInHierarchy());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(Asking()) << "the keys reached the game behind";
    EXPECT_FALSE(World->QuitRequested());
}

}  // namespace
}  // namespace velmora::testing
