// Feedback on the game's own scene: a tap the rules accept rises from the action button as
// "+amount" and clicks, muted with the other effects; a dropped tap shows and plays nothing.
#include <gtest/gtest.h>

#include <string>

#include "game/engine/Engine.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "platform/Collider.hpp"
#include "platform/Label.hpp"
#include "tests/engine/GameFixture.hpp"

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

}  // namespace
}  // namespace velmora::testing
