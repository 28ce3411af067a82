// A tall screen gives its extra height to the spaces between the cards of a page; a screen of
// the design's height leaves the scene's places; a resize at any moment follows.
#include <gtest/gtest.h>

#include "game/ui/ScreenManager.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class TallSpreadTest : public GameFixture {
protected:
    void Resize(int width, int height) {
        World->SetScreenSize(width, height);
        for (ScreenManager* manager : World->FindObjectsOfType<ScreenManager>()) manager->Awake();
        Frames(1);
    }
    float Y(const char* name) { return World->Find(name)->LocalPosition->y; }
};

TEST_F(TallSpreadTest, TheExtraHeightGoesBetweenTheCardsAndAResizeFollows) {
    NewScene();
    World->SetScreenSize(450, 900);
    SceneLoader::Load(*World, std::filesystem::path(VELMORA_ASSETS_DIR) / "scene.json");
    World->AwakeAll();
    Frames(1);
    // The scene's own places at the design's height (main.json).
    EXPECT_FLOAT_EQ(Y("LevelCard"), 248);
    EXPECT_FLOAT_EQ(Y("TheftCard"), 115);
    EXPECT_FLOAT_EQ(Y("EarningsCard"), -226);
    // 1080 x 2340: 1191 units high, 45.5 more above and below the page area (300 … −272), which
    // grows from 572 to 663 units: each card's centre stretches with it.
    Resize(1080, 2340);
    const float k = 663.0f / 572.0f;
    EXPECT_NEAR(Y("LevelCard"), -317.5f + (248 + 272) * k, 0.01f);
    EXPECT_NEAR(Y("TheftCard"), -317.5f + (115 + 272) * k, 0.01f);
    EXPECT_GT(Y("LevelCard") - Y("TheftCard"), 248.0f - 115.0f);  // a wider space between them
    EXPECT_NEAR(Y("RacketArea"), -317.5f + (210 + 272) * k, 0.01f);  // page 6 as well
    Resize(450, 900);
    EXPECT_FLOAT_EQ(Y("LevelCard"), 248);
    EXPECT_FLOAT_EQ(Y("TheftCard"), 115);
    Resize(1280, 800);  // wide, not tall: as placed
    EXPECT_FLOAT_EQ(Y("TheftCard"), 115);
}

}  // namespace
}  // namespace velmora::testing
