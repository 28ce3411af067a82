// Feedback on the game's own scene: a tap the rules accept rises from the action button as
// "+amount" and clicks, muted with the other effects; a dropped tap shows and plays nothing. A
// tab carries a badge while its page has something to take, and a racket whose wait is over
// shows a full bar and "Ready".
#include <gtest/gtest.h>

#include <string>

#include "game/engine/Engine.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/ReadySignals.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/widgets/Label.hpp"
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
