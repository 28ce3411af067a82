// The frame's loops leave out what has nothing to do: components whose type keeps the empty
// Start and Update, and tweens at rest. What comes back to life still runs in the same frame.
#include <gtest/gtest.h>

#include "platform/widgets/Anchor.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/widgets/TweenScale.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

using Lines = std::vector<std::string>;

TEST(FrameHooks, KnownForEachRegisteredTypeFromWhereStartAndUpdateAreDeclared) {
    const struct {
        const char* type;
        bool hooks;
    } cases[] = {{"Collider", false}, {"Label", true}, {"Sprite", false}, {"TweenScale", false}, {"Anchor", true}};
    for (const auto& c : cases) {
        const ComponentType* type = ComponentRegistry::Instance().Find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        EXPECT_EQ(type->FrameHooks, c.hooks) << c.type;
    }
}

// Not registered, derived from a registered type without hooks: its own Start must still run.
class StartingCollider : public Collider {
public:
    static inline std::vector<std::string>* Journal = nullptr;
    void Start() override { Journal->push_back(Object().Name() + ".Start"); }
};

// Begins a scale tween on Target in the Update of frame number At.
class LateTweener : public Component {
public:
    SceneObject* Target = nullptr;
    int64_t At = -1;
    void Update() override {
        if (GetScene().FrameCount() == At) TweenScale::Begin(*Target, 1.0f, {2, 2, 2});
    }
};

// Notes the frames whose Update it saw; without input it sleeps until there is some.
class InputWaiter : public Component {
public:
    std::vector<int64_t> Seen;
    void Update() override {
        const Input& input = GetScene().GetInput();
        if (input.Touches().empty() && input.KeysDown().empty() && !input.BackKeyDown())
            return GetScene().SleepUntilInput(*this);
        Seen.push_back(GetScene().FrameCount());
    }
};

class QuietLoops : public ::testing::Test {
protected:
    void SetUp() override { StartingCollider::Journal = &journal; }
    void TearDown() override { StartingCollider::Journal = nullptr; }
    std::vector<std::string> journal;
    Scene scene;
};

TEST_F(QuietLoops, ADisabledComponentWithAStartOfItsOwnStartsOnceEnabled) {
    SceneObject& button = scene.CreateObject("Button");
    Collider& plain = button.AddComponent<Collider>();
    plain.Enabled = false;
    StartingCollider& own = scene.CreateObject("Own").AddComponent<StartingCollider>();
    own.Enabled = false;
    for (int i = 0; i < 3; ++i) scene.Frame(0.1);
    EXPECT_EQ(journal, Lines{});
    own.Enabled = true;
    plain.Enabled = true;
    scene.Frame(0.1);
    scene.Frame(0.1);
    EXPECT_EQ(journal, Lines{"Own.Start"});
}

TEST_F(QuietLoops, ATweenAtRestRunsAgainInTheFrameItIsBegun) {
    SceneObject& first = scene.CreateObject("First");
    SceneObject& second = scene.CreateObject("Second");
    LateTweener& tweener = scene.CreateObject("Tweener").AddComponent<LateTweener>();
    tweener.Target = &second;
    TweenScale::Begin(second, 0.0f, {1, 1, 1});  // at rest from the start
    // The first tween ends in frame 2 and begins the second's again from its callback: the
    // second comes later in scene order, so it steps in that same frame.
    TweenScale::Begin(first, 0.2f, {3, 3, 3}).OnFinished.push_back([&] { TweenScale::Begin(second, 1.0f, {2, 2, 2}); });
    scene.Frame(0.1);
    EXPECT_EQ(second.LocalScale, (Vector3{1, 1, 1}));
    scene.Frame(0.1);
    EXPECT_EQ(first.LocalScale, (Vector3{3, 3, 3}));
    EXPECT_NEAR(second.LocalScale->x, 1.1f, 1e-5);
    for (int i = 0; i < 12; ++i) scene.Frame(0.1);
    EXPECT_EQ(second.LocalScale, (Vector3{2, 2, 2}));
    // Begun from an Update, long after it came to rest: it steps in that frame's tween loop.
    second.LocalScale = {1, 1, 1};
    tweener.At = scene.FrameCount() + 2;
    scene.Frame(0.1);
    EXPECT_EQ(second.LocalScale, (Vector3{1, 1, 1}));
    scene.Frame(0.1);
    EXPECT_NEAR(second.LocalScale->x, 1.1f, 1e-5);
}

TEST_F(QuietLoops, OneSleepingUntilInputWakesInTheFrameOfEachKindOfInput) {
    InputWaiter& waiter = scene.CreateObject("Waiter").AddComponent<InputWaiter>();
    SceneObject& doomed = scene.CreateObject("Doomed");
    doomed.AddComponent<InputWaiter>();
    for (int i = 0; i < 3; ++i) scene.Frame(0.1);
    Input& input = scene.GetInput();
    input.TouchDown(0, {10, 10, 0});  // frame 4: began; frame 5: still held
    input.TouchUp(0, {10, 10, 0});    // frame 5: ended; frame 6: nothing is left
    for (int i = 0; i < 3; ++i) scene.Frame(0.1);
    scene.Destroy(doomed);  // out of the frame: at once, while it sleeps
    input.PressKey("Space");
    scene.Frame(0.1);  // 7
    scene.Frame(0.1);
    input.PressBack();
    scene.Frame(0.1);  // 9
    EXPECT_EQ(waiter.Seen, (std::vector<int64_t>{4, 5, 7, 9}));
}

}  // namespace
}  // namespace velmora::test
