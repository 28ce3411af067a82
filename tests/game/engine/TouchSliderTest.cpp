// The swipe area: how far a finger must travel, which way counts as left, one message a swipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/TouchSlider.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {
namespace {

class SwipeListener : public Component {
public:
    std::vector<std::string> Calls;
    static void BindMethods(MethodTable<SwipeListener>& m) {
        m.Bind("Left", [](SwipeListener& l) { l.Calls.push_back("Left"); });
        m.Bind("Right", [](SwipeListener& l) { l.Calls.push_back("Right"); });
    }
};

class TouchSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Instance().Register<SwipeListener>("TestSwipeListener");
        ComponentRegistry::Instance().Register<TouchSlider>("TouchSlider");
        Scene::SetCurrent(&scene);
        scene.SetScreenSize(550, 1100);  // no UI root: one unit a pixel, origin at the centre
        SceneObject& area = scene.CreateObject("Swipe");
        area.AddComponent<Collider>().Size = {400, 400, 0};
        slider = &area.AddComponent<TouchSlider>();
        listener = &scene.CreateObject("Listener").AddComponent<SwipeListener>();
        slider->Listener = listener;
        slider->ListenerMethodLeft = "Left";
        slider->ListenerMethodRight = "Right";
        scene.AwakeAll();
        scene.Frame(1.0 / 30);
    }
    void TearDown() override { Scene::SetCurrent(nullptr); }

    // A press at the screen centre that moves by dx pixels, one frame per step, then lifts.
    void Swipe(float startX, float dx) {
        Input& input = scene.GetInput();
        input.TouchDown(0, {startX, 550, 0});
        scene.Frame(1.0 / 30);
        input.TouchMove(0, {startX + dx, 550, 0});
        scene.Frame(1.0 / 30);
        input.TouchUp(0, {startX + dx, 550, 0});
        scene.Frame(1.0 / 30);
        scene.Frame(1.0 / 30);
    }

    Scene scene;
    TouchSlider* slider = nullptr;
    SwipeListener* listener = nullptr;
};

TEST_F(TouchSliderTest, OnlyAMoveOfMoreThanAHundredPixelsSendsOneMessage) {
    struct Row {
        float dx;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {-100, {}},          {100, {}},          {-101, {"Left"}}, {101, {"Right"}},
        {-250, {"Left"}},    {0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "dx " << row.dx);
        listener->Calls.clear();
        Swipe(275, row.dx);
        EXPECT_EQ(listener->Calls, row.calls);
        EXPECT_FALSE(slider->Pressed());
    }
}

TEST_F(TouchSliderTest, ALongSwipeSendsOnceAndAPressOutsideTheAreaNothing) {
    Input& input = scene.GetInput();
    input.TouchDown(0, {275, 550, 0});
    scene.Frame(1.0 / 30);
    for (float x = 260; x >= 0; x -= 20) {
        input.TouchMove(0, {x, 550, 0});
        scene.Frame(1.0 / 30);
    }
    input.TouchUp(0, {0, 550, 0});
    scene.Frame(1.0 / 30);
    EXPECT_EQ(listener->Calls, std::vector<std::string>{"Left"});

    listener->Calls.clear();
    Swipe(20, 300);  // begins 255 pixels left of the centre, outside the 400-wide area
    EXPECT_TRUE(listener->Calls.empty());
}

TEST_F(TouchSliderTest, LiftingTheFingerEndsTheSwipeWithoutAMessage) {
    Input& input = scene.GetInput();
    input.TouchDown(0, {275, 550, 0});
    scene.Frame(1.0 / 30);
    input.TouchUp(0, {275, 550, 0});
    scene.Frame(1.0 / 30);
    scene.Frame(1.0 / 30);
    EXPECT_FALSE(slider->Pressed());
    // The pointer of a later, unrelated press far away does not complete the old swipe.
    input.TouchDown(0, {0, 0, 0});
    scene.Frame(1.0 / 30);
    EXPECT_TRUE(listener->Calls.empty());
}

}  // namespace
}  // namespace velmora
