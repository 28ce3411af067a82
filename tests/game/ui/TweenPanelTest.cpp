// Sliding panels: where they go, how fast, their colliders, and the failures of a hide.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "game/ui/TweenPanel.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/widgets/TweenPosition.hpp"
#include "runtime/Errors.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

// The screen is 720 x 1280 pixels: aspect 0.5625.
constexpr float Aspect = 720.0f / 1280.0f;

constexpr std::string_view PanelScene = R"({
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Panel", "components": [{"type": "TweenPanel"}, {"type": "Collider"}], "children": [
      {"name": "Key", "components": [{"type": "Collider"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Collider"}]}]},
    {"name": "Custom", "scale": [2, 3, 1], "components": [
      {"type": "TweenPanel", "UseCustomTweenPosition": true, "CustomTweenPosition": [100, 50, 9]}]}
  ]})";

class TweenPanelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Load(PanelScene);
    }
    TweenPanel& Panel() { return Get<TweenPanel>("Panel"); }
    Vector3 Where() { return World->Find("Panel")->LocalPosition; }
    bool CollidersOn() { return Get<Collider>("Panel").Enabled && Get<Collider>("Key").Enabled; }
};

TEST_F(TweenPanelTest, HidesToEachSideByTheCameraAspect) {
    struct Row {
        PanelTweenPosition side;
        Vector3 target;
    };
    for (const Row& row : {Row{PanelTweenPosition::Left, {-1000 * Aspect, 0, 0}},
                           Row{PanelTweenPosition::Right, {1000 * Aspect, 0, 0}},
                           Row{PanelTweenPosition::Top, {0, 1000, 0}}, Row{PanelTweenPosition::Bottom, {0, -1000, 0}}}) {
        SCOPED_TRACE(static_cast<int>(row.side));
        Panel().Tween(false, 0, row.side);
        EXPECT_EQ(Where(), row.target);
    }
}

TEST_F(TweenPanelTest, AnInstantHideJumpsAndSwitchesTheCollidersOffAtOnce) {
    Panel().Hide(0.0f);
    EXPECT_EQ(Where(), (Vector3{-1000 * Aspect, 0, 0}));
    EXPECT_FALSE(Get<Collider>("Panel").Enabled);
    EXPECT_FALSE(Get<Collider>("Key").Enabled);
    EXPECT_TRUE(Get<Collider>("Hidden").Enabled);  // inactive descendants are left alone
    EXPECT_FALSE(Panel().Displayed());
}

// A jump while a slide runs stops the slide, so the panel stays where it jumped to.
TEST_F(TweenPanelTest, AnInstantHideStopsASlideInProgress) {
    Panel().Hide(0.0f);
    Panel().Show();
    Frames(3);
    Panel().Hide(0.0f);
    Frames(20);
    EXPECT_EQ(Where(), (Vector3{-1000 * Aspect, 0, 0}));
}

// Colliders switch when the slide starts; the panel is displayed only once at the origin.
TEST_F(TweenPanelTest, ShowingSlidesInAndIsDisplayedOnlyAtTheEnd) {
    Panel().Hide(0.0f);
    Panel().Show();
    EXPECT_TRUE(CollidersOn());
    for (int frame = 0; frame < 11; ++frame) {
        Frames(1);
        EXPECT_FALSE(Panel().Displayed()) << frame;
    }
    Frames(1);  // 12 frames = 0.4 s
    EXPECT_TRUE(Panel().Displayed());
    EXPECT_EQ(Where(), (Vector3{0, 0, 0}));
}

TEST_F(TweenPanelTest, ShowDuringAHideTurnsBackFromWhereThePanelIsOverTheFullTime) {
    Panel().Hide();
    Frames(6);  // half way
    const Vector3 turn = Where();
    EXPECT_LT(turn.x, 0);
    EXPECT_GT(turn.x, -1000 * Aspect);
    EXPECT_FALSE(CollidersOn());
    Panel().Show();
    EXPECT_TRUE(CollidersOn());
    // The first frame moves on from the turn towards the centre: no jump to either end.
    Frames(1);
    EXPECT_GT(Where().x, turn.x);
    EXPECT_LT(Where().x, turn.x / 2);
    Frames(10);
    EXPECT_FALSE(Panel().Displayed());
    Frames(1);
    EXPECT_TRUE(Panel().Displayed());
}

// The custom position is scaled by the panel's own scale, z dropped; the side plays no part.
TEST_F(TweenPanelTest, ACustomPositionWinsOverTheSide) {
    Get<TweenPanel>("Custom").Hide(PanelTweenPosition::Right);
    Frames(12);
    EXPECT_EQ(World->Find("Custom")->LocalPosition, (Vector3{200, 150, 0}));
}

TEST_F(TweenPanelTest, HidingFailsWithoutTheCameraAndChangesNothing) {
    World->Find("Camera")->SetActive(false);  // found by name, active or not
    Panel().Hide(0.0f);
    EXPECT_EQ(Where().x, -1000 * Aspect);
    Panel().Show(0.0f);

    NewScene();
    SceneLoader::LoadText(*World, R"({"objects": [
        {"name": "Panel", "components": [{"type": "TweenPanel"}, {"type": "Collider"}]}]})", "test.json");
    World->AwakeAll();
    EXPECT_THROW(Panel().Hide(0.0f), std::runtime_error);
    EXPECT_THROW(Panel().Hide(PanelTweenPosition::Top), std::runtime_error);
    EXPECT_EQ(Where(), (Vector3{0, 0, 0}));
    EXPECT_TRUE(Get<Collider>("Panel").Enabled);
    Panel().Show(0.0f);  // showing needs no camera
    EXPECT_TRUE(Panel().Displayed());
}

TEST_F(TweenPanelTest, AnObjectNamedCameraWithoutACameraServesOnlyTopAndBottom) {
    NewScene();
    SceneLoader::LoadText(*World, R"({"objects": [{"name": "Camera"},
        {"name": "Panel", "components": [{"type": "TweenPanel"}, {"type": "Collider"}]}]})", "test.json");
    World->AwakeAll();
    EXPECT_THROW(Panel().Hide(0.0f), std::runtime_error);
    EXPECT_TRUE(Get<Collider>("Panel").Enabled);
    Panel().Tween(false, 0, PanelTweenPosition::Bottom);
    EXPECT_EQ(Where(), (Vector3{0, -1000, 0}));
}

TEST_F(TweenPanelTest, ASideOutsideTheFourIsAnErrorBeforeAnythingMoves) {
    EXPECT_THROW(Panel().Tween(false, 0, static_cast<PanelTweenPosition>(7)), ArgumentOutOfRangeError);
    EXPECT_EQ(Where(), (Vector3{0, 0, 0}));
    EXPECT_TRUE(CollidersOn());
}

TEST_F(TweenPanelTest, ButtonsSwitchItByName) {
    EXPECT_TRUE(SendMessage(Panel(), "Switch", std::string("false")));
    Frames(12);
    EXPECT_EQ(Where(), (Vector3{-1000 * Aspect, 0, 0}));
    EXPECT_TRUE(SendMessage(Panel(), "Show"));
    Frames(12);
    EXPECT_TRUE(Panel().Displayed());
}

}  // namespace
}  // namespace velmora::testing
