// The frame's loops leave out what has nothing to do: components whose type keeps the empty
// Start and Update, and tweens at rest. What comes back to life still runs in the same frame.
#include <gtest/gtest.h>

#include "platform/Anchor.hpp"
#include "platform/Collider.hpp"
#include "platform/TweenScale.hpp"
#include "tests/scene/SceneTestTypes.hpp"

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

}  // namespace
}  // namespace velmora::test
