// The order of the lifecycle hooks, active and enabled flags, structural changes at the end of
// the frame, and exceptions escaping hooks.
#include <gtest/gtest.h>

#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Recorder::Journal = &journal;
    }
    void TearDown() override { Recorder::Journal = nullptr; }
    Recorder& Add(const std::string& name, SceneObject* parent = nullptr) {
        return scene.CreateObject(name, parent).AddComponent<Recorder>();
    }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;
    Scene scene;
    LogCapture log;
};

using Lines = std::vector<std::string>;

TEST_F(SceneLifecycle, AwakeOfEveryObjectComesBeforeAnyStartAndStartBeforeTheFirstUpdate) {
    SceneObject& root = scene.CreateObject("A");
    root.AddComponent<Recorder>();
    Add("B", &root);
    Add("C");
    scene.AwakeAll();
    EXPECT_EQ(Take(), (Lines{"A.Awake", "B.Awake", "C.Awake"}));
    scene.Frame(1.0 / 30);
    EXPECT_EQ(Take(), (Lines{"A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update"}));
    scene.Frame(1.0 / 30);
    EXPECT_EQ(Take(), (Lines{"A.Update", "B.Update", "C.Update"}));
}

TEST_F(SceneLifecycle, InactiveObjectsSleepUntilActivatedAndDisabledComponentsWaitForStart) {
    SceneObject& parent = scene.CreateObject("P");
    parent.SetActive(false);
    Add("Child", &parent);
    Recorder& off = Add("Off");
    off.Enabled = false;
    scene.AwakeAll();
    EXPECT_EQ(Take(), (Lines{"Off.Awake"}));  // Awake runs for a disabled component, not under an inactive parent
    scene.Frame(0.1);
    EXPECT_EQ(Take(), Lines{});

    parent.SetActive(true);  // awakes at once
    EXPECT_EQ(Take(), (Lines{"Child.Awake"}));
    off.Enabled = true;
    scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Child.Start", "Off.Start", "Child.Update", "Off.Update"}));

    parent.SetActive(false);
    scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Off.Update"}));
    parent.SetActive(true);  // a second activation does not awake again
    scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Child.Update", "Off.Update"}));
}

TEST_F(SceneLifecycle, PauseAndResumeReachEnabledActiveComponentsAndNoFrameRunsWhilePaused) {
    Add("On");
    Add("Off").Enabled = false;
    scene.AwakeAll();
    scene.Frame(0.5);
    Take();
    scene.Pause();
    scene.Pause();  // a second pause changes nothing
    scene.Frame(1.0);
    EXPECT_DOUBLE_EQ(scene.Time(), 0.5);
    scene.Resume();
    EXPECT_EQ(Take(), (Lines{"On.Pause", "On.Resume"}));
    scene.Frame(0.25);
    EXPECT_DOUBLE_EQ(scene.Time(), 0.75);
}

TEST_F(SceneLifecycle, DestroyAndReparentDuringAFrameApplyAtItsEnd) {
    struct Mover : Component {
        SceneObject* Doomed = nullptr;
        SceneObject* Moved = nullptr;
        SceneObject* NewParent = nullptr;
        void Update() override {
            GetScene().Destroy(*Doomed);
            Moved->SetParent(NewParent);
            EXPECT_EQ(Moved->Parent(), nullptr);  // not yet
        }
    };
    SceneObject& a = scene.CreateObject("A");
    Mover& mover = a.AddComponent<Mover>();
    Recorder& doomed = Add("Doomed");
    Add("DoomedChild", &doomed.Object());
    SceneObject& moved = scene.CreateObject("Moved");
    SceneObject& target = scene.CreateObject("Target");
    mover.Doomed = &doomed.Object();
    mover.Moved = &moved;
    mover.NewParent = &target;
    scene.AwakeAll();
    Take();
    scene.Frame(0.1);
    // The doomed objects still updated in this frame, then went with OnDestroy.
    EXPECT_EQ(Take(), (Lines{"Doomed.Start", "DoomedChild.Start", "Doomed.Update", "DoomedChild.Update",
                             "Doomed.OnDestroy", "DoomedChild.OnDestroy"}));
    EXPECT_EQ(scene.Find("Doomed"), nullptr);
    EXPECT_EQ(scene.Find("DoomedChild"), nullptr);
    EXPECT_EQ(moved.Parent(), &target);
    ASSERT_EQ(target.Children().size(), 1u);
}

TEST_F(SceneLifecycle, AnExceptionInAHookIsLoggedWithObjectAndComponentAndTheFrameGoesOn) {
    struct Case {
        const char* hook;
        const char* logged;
    };
    for (const Case& c : {Case{"Awake", "Awake of TestRecorder on \"Bad\" failed: boom in Awake"},
                          Case{"Start", "Start of TestRecorder on \"Bad\" failed: boom in Start"},
                          Case{"Update", "Update of TestRecorder on \"Bad\" failed: boom in Update"}}) {
        SCOPED_TRACE(c.hook);
        Scene local;
        Scene::SetCurrent(&local);
        local.CreateObject("Bad").AddComponent<Recorder>().Throw = c.hook;
        local.CreateObject("Good").AddComponent<Recorder>();
        log.Lines.clear();
        Take();
        local.AwakeAll();
        local.Frame(0.1);
        EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines.empty() ? "" : log.Lines.front());
        EXPECT_EQ(Take().back(), "Good.Update");  // the other object still ran
        Scene::SetCurrent(&scene);
    }
}

TEST_F(SceneLifecycle, ComponentsAddedAtRunTimeAwakeAtOnceAndStartNextToTheirFirstUpdate) {
    scene.AwakeAll();
    SceneObject& late = scene.CreateObject("Late");
    late.AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Lines{"Late.Awake"}));
    scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Late.Start", "Late.Update"}));
}

TEST_F(SceneLifecycle, TearingTheSceneDownCallsNoHook) {
    {
        Scene local;
        local.CreateObject("X").AddComponent<Recorder>();
        local.AwakeAll();
        local.Frame(0.1);
        Take();
    }
    EXPECT_EQ(Take(), Lines{});
}

}  // namespace
}  // namespace velmora::test
