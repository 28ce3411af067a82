// Press events: the top-most enabled collider under the touch gets OnPress(true); the same
// touch's end goes to that object wherever it ends; touch count includes the touch meanwhile.
#include <gtest/gtest.h>

#include "platform/widgets/Camera.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

// Remembers the touch count seen in each press event.
class CountingButton : public Component {
public:
    std::vector<std::pair<bool, int>> Events;
    void OnPress(bool down) override { Events.emplace_back(down, GetScene().GetInput().TouchCount()); }
};

class PressRouting : public ::testing::Test {
protected:
    void SetUp() override {
        scene.SetScreenSize(550, 1100);  // with design height 1100: one unit a pixel... halved below
        SceneObject& root = scene.CreateObject("UI Root");
        root.AddComponent<UIRoot>().DesignHeight = 2200;  // two units per pixel
        root.AddComponent<Camera>();
    }
    CountingButton& Button(const std::string& name, Vector3 position, Vector3 size, int depth = 0) {
        SceneObject& o = scene.CreateObject(name, scene.Find("UI Root"));
        o.LocalPosition = position;
        auto& c = o.AddComponent<Collider>();
        c.Size = size;
        c.Depth = depth;
        return o.AddComponent<CountingButton>();
    }
    // Screen pixels of a world point.
    Vector3 Px(Vector3 world) { return scene.WorldToScreen(world); }
    void Tap(Vector3 world) {
        scene.GetInput().TouchDown(0, Px(world));
        scene.GetInput().TouchUp(0, Px(world));
        scene.Frame(1.0 / 30);
        scene.Frame(1.0 / 30);
    }

    Scene scene;
};

using Events = std::vector<std::pair<bool, int>>;

TEST_F(PressRouting, TheTopMostEnabledColliderUnderThePointerTakesThePress) {
    struct Case {
        const char* name;
        int lowerDepth, upperDepth;
        bool upperEnabled;
        bool upperWins;
    };
    for (const Case& c : {Case{"later in scene order wins", 0, 0, true, true},
                          Case{"a higher depth wins over order", 5, 0, true, false},
                          Case{"a disabled collider takes nothing", 0, 0, false, false}}) {
        SCOPED_TRACE(c.name);
        auto& lower = Button("Lower" + std::string(c.name), {0, 0, 0}, {400, 400, 0}, c.lowerDepth);
        auto& upper = Button("Upper" + std::string(c.name), {50, 0, 0}, {200, 200, 0}, c.upperDepth);
        upper.GetComponent<Collider>()->Enabled = c.upperEnabled;
        Tap({60, 10, 0});
        EXPECT_EQ(upper.Events.size(), c.upperWins ? 2u : 0u);
        EXPECT_EQ(lower.Events.size(), c.upperWins ? 0u : 2u);
        scene.Destroy(upper.Object());
        scene.Destroy(lower.Object());
    }
}

TEST_F(PressRouting, ThePressMapsScreenPixelsThroughTheDesignHeight) {
    auto& b = Button("B", {-400, 600, 0}, {100, 100, 0});
    // (-400, 600) units is (-200, 300) pixels from the centre: (75, 250) from the top left.
    scene.GetInput().TouchDown(0, {75, 250, 0});
    scene.Frame(1.0 / 30);
    EXPECT_EQ(b.Events, (Events{{true, 1}}));
    EXPECT_FLOAT_EQ(scene.ScreenToWorld({75, 250, 0}).x, -400);
}

TEST_F(PressRouting, TheReleaseGoesToThePressedObjectWhereverTheTouchEndsWithTheTouchCounted) {
    auto& a = Button("A", {0, 0, 0}, {100, 100, 0});
    auto& b = Button("B", {300, 0, 0}, {100, 100, 0});
    scene.GetInput().TouchDown(3, Px({0, 0, 0}));
    scene.Frame(1.0 / 30);
    scene.GetInput().TouchMove(3, Px({300, 0, 0}));
    scene.Frame(1.0 / 30);
    scene.GetInput().TouchUp(3, Px({300, 0, 0}));
    scene.Frame(1.0 / 30);
    EXPECT_EQ(a.Events, (Events{{true, 1}, {false, 1}}));
    EXPECT_TRUE(b.Events.empty());
    scene.Frame(1.0 / 30);
    EXPECT_EQ(scene.GetInput().TouchCount(), 0);  // gone the frame after it ended
}

TEST_F(PressRouting, DownAndUpQueuedTogetherLastAtLeastOneFrameAndEveryComponentHearsThem) {
    auto& a = Button("A", {0, 0, 0}, {100, 100, 0});
    std::vector<std::string> journal;
    Recorder::Journal = &journal;
    a.Object().AddComponent<Recorder>().Enabled = false;  // disabled components still hear presses
    scene.AwakeAll();
    journal.clear();
    scene.GetInput().TouchDown(0, Px({0, 0, 0}));
    scene.GetInput().TouchUp(0, Px({0, 0, 0}));
    scene.Frame(1.0 / 30);
    EXPECT_EQ(a.Events, (Events{{true, 1}}));
    scene.Frame(1.0 / 30);
    EXPECT_EQ(a.Events, (Events{{true, 1}, {false, 1}}));
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Down", "A.Up"}));
    Recorder::Journal = nullptr;
}

TEST_F(PressRouting, ABackKeyIsSeenInExactlyOneFrame) {
    scene.GetInput().PressBack();
    scene.Frame(1.0 / 30);
    EXPECT_TRUE(scene.GetInput().BackKeyDown());
    scene.Frame(1.0 / 30);
    EXPECT_FALSE(scene.GetInput().BackKeyDown());
}

TEST_F(PressRouting, ColliderBoundsFollowTheObjectsWorldScaleAndPosition) {
    SceneObject& parent = scene.CreateObject("Parent");
    parent.LocalPosition = {100, 0, 0};
    parent.LocalScale = {2, 2, 1};
    SceneObject& child = scene.CreateObject("Child", &parent);
    child.LocalPosition = {10, 5, 0};
    auto& c = child.AddComponent<Collider>();
    c.Center = {1, 0, 0};
    c.Size = {10, 4, 0};
    Bounds b = c.WorldBounds();
    EXPECT_EQ(b.Min, (Vector3{112, 6, 0}));
    EXPECT_EQ(b.Max, (Vector3{132, 14, 0}));
    EXPECT_TRUE(c.Contains({132, 14, 0}));
    EXPECT_FALSE(c.Contains({133, 10, 0}));
}

}  // namespace
}  // namespace velmora::test
