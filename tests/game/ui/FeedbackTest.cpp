// Feedback on the game's own scene: a tap the rules accept rises from the action button as
// "+amount" and clicks, muted with the other effects; a dropped tap shows and plays nothing; the
// rising texts keep off the bar card and its legend above the button, on every screen shape. A
// tab carries a badge while its page has something to take, and a racket whose wait is over
// shows a full bar and "Ready".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/ReadySignals.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Sprite.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class FeedbackTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadGameScene();
        Frames(2);
    }
    // A click on the action button's Theft face, `offset` pixels off its centre.
    void Tap(float offset = 0) {
        const Vector3 at = World->WorldToScreen(Get<Collider>("Theft").WorldBounds().Center()) + Vector3{offset, 0, 0};
        World->GetInput().TouchDown(0, at);
        World->GetInput().TouchUp(0, at);
        Frames(3);
    }
    std::vector<std::string> Floating() {
        std::vector<std::string> out;
        for (int i = 0; i < 6; ++i)
            if (World->Find("TapFloat" + std::to_string(i))->ActiveSelf())
                out.push_back(Get<Label>("TapFloat" + std::to_string(i)).Text);
        return out;
    }
    size_t Taps() {
        size_t n = 0;
        for (const auto& e : Audio.PlayedEffects) n += e.Name == "Audio/Tap";
        return n;
    }
};

TEST_F(FeedbackTest, AnAcceptedTapRisesAsPlusAmountAndClicks) {
    Advance(0.2);
    Tap();
    EXPECT_EQ(Floating(), std::vector<std::string>{"+1k"});  // a new player's tap: 1000
    EXPECT_EQ(Taps(), 1u);
    Tap(3);  // within 0.1 s of the last: the guard drops it
    EXPECT_EQ(Floating().size(), 1u);
    EXPECT_EQ(Taps(), 1u);
    Advance(0.2);
    Tap(6);
    EXPECT_EQ(Floating(), (std::vector<std::string>{"+1k", "+1k"}));
    Advance(1.0);
    EXPECT_TRUE(Floating().empty());  // gone after its life
    Get<AudioPlayer>("AudioPlayer").Mute();
    Tap(9);
    EXPECT_EQ(Floating().size(), 1u);
    EXPECT_EQ(Taps(), 2u);  // muted with the other effects
}

// The box a widget covers in world units (the scene uses no scale).
Bounds Box(const Widget& w) {
    const Vector3 c = w.Object().WorldPosition();
    return {{c.x - w.Width * 0.5f, c.y - w.Height * 0.5f, 0}, {c.x + w.Width * 0.5f, c.y + w.Height * 0.5f, 0}};
}

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

// Taps as fast as the guard lets them through, each text followed through its whole rise: none
// crosses the bar card (its bars and legend) or the tabs, nor leaves the play column.
TEST_F(FeedbackTest, RisingTextsKeepOffTheBarLegendAndTheTabsOnEveryShape) {
    const int strip = 0;
    for (bool banner : {false, true})
    for (auto [width, height] : {std::pair{450, 900}, {450, 1100}, {600, 800}, {1080, 2340}, {800, 450}, {1280, 800}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (banner ? " with a banner" : ""));
        NewScene();
        World->SetScreenSize(width, height);
        SceneLoader::Load(*World, std::filesystem::path(VELMORA_ASSETS_DIR) / "scene.json");
        World->AwakeAll();
        // The banner's strip raises the bottom of the screen, and the action button with it.
        AdDisplay::Instance().SetBanner(&strip, &strip, "AdMob", banner);
        Frames(2);
        Profile::Set(Data::Деньги, Decimal::MaxValue);  // the longest "+amount" there is
        Engine::CachedThiefValue = Decimal::MaxValue;
        // Looked at each frame: the game's own start banner may come up during the taps.
        auto keepOff = [&] {
            std::vector<std::pair<std::string, Bounds>> out{{"EarningsCard", Box(Get<Sprite>("EarningsCard"))}};
            for (int i = 0; i < 8; ++i) {
                const std::string tab = "Tab" + std::to_string(i);
                out.emplace_back(tab, Get<Collider>(tab).WorldBounds());
            }
            return out;
        };
        std::set<std::string> faults;
        int risen = 0;
        for (int tap = 0; tap < 12; ++tap) {
            Tap();
            for (int frame = 0; frame < 3; ++frame) {
                for (int i = 0; i < 6; ++i) {
                    const std::string name = "TapFloat" + std::to_string(i);
                    if (!World->Find(name)->ActiveSelf()) continue;
                    ++risen;
                    const Bounds box = Box(Get<Label>(name));
                    for (const auto& [what, area] : keepOff())
                        if (Overlap(box, area)) faults.insert(name + " over " + what);
                    if (box.Min.x < -275 || box.Max.x > 275) faults.insert(name + " out of the column");
                }
                Frames(1);
            }
        }
        EXPECT_GT(risen, 100) << "the taps rose as texts";
        EXPECT_EQ(faults, std::set<std::string>{});
        AdDisplay::Instance().SetBanner(&strip, &strip, "AdMob", false);
    }
}

TEST_F(FeedbackTest, TabsCarryABadgeWhileTheirPageHasSomethingReady) {
    auto badges = [&] {
        std::string out;
        for (int i = 0; i < 8; ++i) out += World->Find("Tab" + std::to_string(i) + "Badge")->ActiveSelf() ? '*' : '.';
        return out;
    };
    Advance(ReadySignals::Period + 0.05);  // looked at four times a second
    EXPECT_EQ(badges(), "........");  // a new player, no money
    Profile::Set(Data::Деньги, Decimal(1000));  // the first project of page 1 costs 1k
    Get<Engine>("Engine").UpdateState();
    Advance(ReadySignals::Period + 0.05);  // looked at four times a second
    EXPECT_EQ(badges(), ".*......");
    EXPECT_FALSE(World->Find("RacketReady")->ActiveSelf());
    // Enough earned for the racket, its last run long ago: the racket is ready on page 6.
    Profile::Set(Data::Деньги, Decimal(0));
    Profile::Set(Data::Украдено, Decimal::Parse("1000000000000"));
    Profile::Set(Data::Рэкет, Decimal(0));
    Get<Engine>("Engine").UpdateState();
    Advance(ReadySignals::Period + 0.05);  // looked at four times a second
    EXPECT_EQ(badges(), "......*.");
    EXPECT_TRUE(World->Find("RacketReady")->ActiveSelf());
    EXPECT_EQ(Get<Label>("RacketReadyText").Text, "Ready");
    EXPECT_EQ(Get<Label>("RacketTimer").Text, "");  // what the rules leave there
}

}  // namespace
}  // namespace velmora::testing
