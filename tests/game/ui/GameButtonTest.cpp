// The game button: what a tap sends, and the guards that drop machine-made presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/GameButton.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/TweenColor.hpp"
#include "platform/widgets/TweenScale.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

// Notes every message it gets.
class ButtonListener : public Component {
public:
    std::vector<std::string> Calls;
    static void BindMethods(MethodTable<ButtonListener>& m) {
        m.Bind("Ping", [](ButtonListener& l) { l.Calls.push_back("Ping"); });
        m.Bind("Say", [](ButtonListener& l, const std::string& text) { l.Calls.push_back("Say " + text); });
        m.Bind("Down", [](ButtonListener& l) { l.Calls.push_back("Down"); });
        m.Bind("Up", [](ButtonListener& l) { l.Calls.push_back("Up"); });
    }
};

// The button is 100 x 100 units at the screen's centre: pixels (310 ... 410, 590 ... 690).
constexpr std::string_view ButtonScene = R"({
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Listener", "components": [{"type": "ButtonListener"}]},
    {"name": "Button", "components": [
      {"type": "Sprite", "Tint": "ff0000"},
      {"type": "Collider", "Size": [100, 100]},
      {"type": "GameButton", "Listener": "Listener", "ListenerMethodDown": "Down", "ListenerMethodUp": "Up"}]},
    {"name": "Bare", "position": [0, 300], "components": [
      {"type": "Collider", "Size": [100, 100]},
      {"type": "GameButton", "Listener": "Listener", "ListenerMethodUp": "Up"}]}
  ]})";

constexpr Vector3 Centre{360, 640, 0};
constexpr Vector3 Beside{370, 645, 0};
constexpr Vector3 Outside{560, 640, 0};

class GameButtonTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ComponentRegistry::Instance().Register<ButtonListener>("ButtonListener");
        Load(ButtonScene);
        Frames(10);  // well past the press clocks set at creation
    }

    GameButton& Button() { return Get<GameButton>("Button"); }
    std::vector<std::string>& Calls() { return Get<ButtonListener>("Listener").Calls; }

    void Press(Vector3 at = Centre) {
        World->GetInput().TouchDown(0, at);
        Frames(1);
    }
    void Release(Vector3 at = Centre) {
        World->GetInput().TouchUp(0, at);
        Frames(1);
    }
    void Tap(Vector3 at = Centre) {
        Press(at);
        Release(at);
        Frames(5);  // past the 0.1 s guard
    }
};

TEST_F(GameButtonTest, ATapSendsDownThenUpWithFeedback) {
    SceneObject& button = *World->Find("Button");
    Press();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Down"}));
    EXPECT_TRUE(Button().IsDown());
    Frames(2);  // past the 0.05 s of the pressed look
    EXPECT_EQ(button.LocalScale, (Vector3{GameButton::ScaleDown, GameButton::ScaleDown, GameButton::ScaleDown}));
    Release();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Down", "Up"}));
    Frames(2);
    EXPECT_EQ(button.LocalScale, (Vector3{1, 1, 1}));
    Frames(1);
    EXPECT_EQ(World->Find("Button")->GetComponent<Sprite>()->Tint, (Color{1, 0, 0, 1}));  // back to normal
}

// Press and release each have their clock: a second tap 0.067 s after the first is dropped
// whole, without feedback.
TEST_F(GameButtonTest, TwoTapsCloserThanATenthOfASecondCountOnce) {
    Press();
    Release();
    Press();
    Release();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Down", "Up"}));
    // The release look of the first tap is over; the dropped press began no pressed look.
    EXPECT_EQ(World->Find("Button")->LocalScale, (Vector3{1, 1, 1}));
    Frames(3);
    Tap();
    EXPECT_EQ(Calls().size(), 4u);
}

// The guard drops what comes less than 100 ms after the last press (or release): an event
// exactly 100 ms later is taken, one at 99 ms is not.
TEST_F(GameButtonTest, APressExactlyATenthOfASecondAfterTheLastOneIsTaken) {
    const auto step = [this](int64_t milliseconds, bool down) {
        if (down) World->GetInput().TouchDown(0, Centre);
        else World->GetInput().TouchUp(0, Centre);
        Clock.Advance(TimeSpan::FromMilliseconds(static_cast<double>(milliseconds)));
        World->Frame(static_cast<double>(milliseconds) / 1000);
    };
    step(0, true);     // press at 0
    step(50, false);   // release at 50
    step(50, true);    // press at 100
    step(50, false);   // release at 150
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Down", "Up", "Down", "Up"}));
    step(49, true);    // press at 199: 99 ms after the last press, dropped
    step(1, false);    // release at 200: 50 ms after the last release, dropped
    EXPECT_EQ(Calls().size(), 4u);
    step(1, true);     // press at 201: taken
    EXPECT_EQ(Calls().size(), 5u);
}

// Of events at exactly the same point, presses and releases alike, the first 101 are taken and
// the 102nd is dropped; an event from another point starts the count again.
TEST_F(GameButtonTest, TheHundredAndSecondEventAtOnePointIsDropped) {
    for (int event = 0; event < 102; ++event) {
        if (event % 2 == 0) World->GetInput().TouchDown(0, Centre);
        else World->GetInput().TouchUp(0, Centre);
        Frames(4);
    }
    int downs = 0, ups = 0;
    for (const auto& call : Calls()) (call == "Down" ? downs : ups)++;
    EXPECT_EQ(downs, 51);
    EXPECT_EQ(ups, 50);  // the 102nd event was a release
    Press(Beside);
    EXPECT_EQ(Calls().back(), "Down");
    EXPECT_EQ(Calls().size(), 102u);
}

TEST_F(GameButtonTest, AFingerThatSlidesOffFiresNoUpAction) {
    Press();
    World->GetInput().TouchMove(0, Outside);
    Frames(1);
    EXPECT_FALSE(Button().IsDown());
    Frames(2);
    EXPECT_EQ(World->Find("Button")->LocalScale, (Vector3{1, 1, 1}));
    Release(Outside);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Down"}));
}

TEST_F(GameButtonTest, ParamsIsTheOneArgumentWhenSet) {
    struct Row {
        const char* params;
        const char* method;
        std::vector<std::string> calls;
    };
    for (const Row& row : {Row{"5", "Say", {"Say 5"}}, Row{"", "Say", {}}, Row{"", "Ping", {"Ping"}},
                           Row{"5", "Ping", {"Ping"}}, Row{"5", "Missing", {}}}) {
        SCOPED_TRACE(std::string(row.method) + " with \"" + row.params + "\"");
        Button().Params = row.params;
        Button().ListenerMethodDown.clear();
        Button().ListenerMethodUp = row.method;
        Calls().clear();
        Tap();
        EXPECT_EQ(Calls(), row.calls);
    }
}

TEST_F(GameButtonTest, PressesAreIgnoredWhenTheComponentIsOffOrNoTouchIsDown) {
    Button().Enabled = false;
    Tap();
    EXPECT_TRUE(Calls().empty());
    Button().Enabled = true;
    Button().OnPress(true);  // outside any frame: no touch on the screen
    EXPECT_FALSE(Button().IsDown());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GameButtonTest, EnablingFadesOnlyOnAChange) {
    SceneObject& object = *World->Find("Button");
    Button().SetEnabled(true);
    Frames(2);
    EXPECT_EQ(object.GetComponent<Sprite>()->Tint, (Color{1, 0, 0, 1}));
    Button().SetEnabled(false);
    EXPECT_FALSE(Button().GetEnabled());
    EXPECT_EQ(object.GetComponent<Sprite>()->Tint, (Color{1, 0, 0, 1}));  // a fade, not a jump
    Frames(2);
    const Color tint = object.GetComponent<Sprite>()->Tint, disabled = Button().ColorDisabled;
    // The fade's last step may land a rounding away from the disabled colour.
    EXPECT_FLOAT_EQ(tint.r, disabled.r);
    EXPECT_FLOAT_EQ(tint.g, disabled.g);
    EXPECT_FLOAT_EQ(tint.b, disabled.b);
    EXPECT_FLOAT_EQ(tint.a, disabled.a);
    Tap();
    EXPECT_TRUE(Calls().empty());  // a disabled collider takes no touches
    Button().SetEnabledFast(true);
    EXPECT_TRUE(Button().GetEnabled());
    EXPECT_EQ(object.GetComponent<Sprite>()->Tint, (Color{1, 0, 0, 1}));
}

TEST_F(GameButtonTest, TheNormalTintComesFromTheWidgetOrIsWhite) {
    EXPECT_EQ(Button().GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Get<GameButton>("Bare").GetColor(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(Button().ColorDisabled, (Color{1, 1, 1, 100.0f / 255.0f}));
}

}  // namespace
}  // namespace velmora::testing
