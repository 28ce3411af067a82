// What a Start or an Update changes in the tree is seen by the rest of the same frame: an object
// switched off there gets no hook after it, one switched on waits for the next frame, a
// component added to an object still ahead starts and updates at once, a doomed one lives to
// the end of the frame. A component that wants no Update gets none until it wants one again,
// from that very loop on when it is still ahead.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

// Runs `Act` in its Start or in its next Update.
class Changer : public Component {
public:
    bool InStart = false;
    std::function<void()> Act;
    void Start() override {
        if (InStart) Run();
    }
    void Update() override {
        if (!InStart) Run();
    }

private:
    void Run() {
        if (Act) std::exchange(Act, nullptr)();
    }
};

using Lines = std::vector<std::string>;

// Scene order: A (the changer), P, its child B, C, H (inactive); B, C and H record. B's recorder
// starts disabled where a row says so.
struct World {
    Scene scene;
    SceneObject& a = scene.CreateObject("A");
    SceneObject& p = scene.CreateObject("P");
    SceneObject& b = scene.CreateObject("B", &p);
    SceneObject& c = scene.CreateObject("C");
    SceneObject& h = scene.CreateObject("H");
    Changer& changer = a.AddComponent<Changer>();
    Recorder& late = b.AddComponent<Recorder>();
};

struct Row {
    const char* name;
    bool inStart;
    bool bWaits;  // B's recorder is disabled until the change
    std::function<void(World&)> change;
    Lines frame, next;
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class MidFrameChange : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override { Recorder::Journal = &journal; }
    void TearDown() override { Recorder::Journal = nullptr; }
    std::vector<std::string> journal;
    LogCapture log;
};

TEST_P(MidFrameChange, TheRestOfTheFrameSeesIt) {
    const Row& row = GetParam();
    World w;
    w.c.AddComponent<Recorder>();
    w.h.AddComponent<Recorder>();
    w.h.SetActive(false);
    w.late.Enabled = !row.bWaits;
    w.changer.InStart = row.inStart;
    w.changer.Enabled = !row.inStart;
    w.scene.AwakeAll();
    for (int i = 0; i < 3; ++i) w.scene.Frame(0.1);
    journal.clear();
    w.changer.Act = [&] { row.change(w); };
    w.changer.Enabled = true;
    w.scene.Frame(0.1);
    EXPECT_EQ(std::exchange(journal, {}), row.frame);
    w.scene.Frame(0.1);
    EXPECT_EQ(journal, row.next);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MidFrameChange,
    ::testing::Values(
        Row{"UpdateSwitchesOffTheParentOfOneAhead", false, false, [](World& w) { w.p.SetActive(false); }, {"C.Update"}, {"C.Update"}},
        Row{"StartSwitchesOffOneAheadThatWasDueToStart", true, true,
            [](World& w) {
                w.late.Enabled = true;
                w.p.SetActive(false);
            },
            {"C.Update"}, {"C.Update"}},
        Row{"StartLetsOneAheadStartInTheSameFrame", true, true, [](World& w) { w.late.Enabled = true; },
            {"B.Start", "B.Update", "C.Update"}, {"B.Update", "C.Update"}},
        Row{"UpdateSwitchesOnOneThatWasOff", false, false, [](World& w) { w.h.SetActive(true); },
            {"H.Awake", "B.Update", "C.Update"}, {"H.Start", "B.Update", "C.Update", "H.Update"}},
        Row{"UpdateAddsASecondRecorderToOneAhead", false, false, [](World& w) { w.b.AddComponent<Recorder>(); },
            {"B.Awake", "B.Update", "B.Start", "B.Update", "C.Update"}, {"B.Update", "B.Update", "C.Update"}},
        Row{"StartAddsARecorderToOneAhead", true, false, [](World& w) { w.c.AddComponent<Recorder>(); },
            {"C.Awake", "C.Start", "B.Update", "C.Update", "C.Update"}, {"B.Update", "C.Update", "C.Update"}},
        Row{"UpdateDestroysTheParentOfOneAhead", false, false, [](World& w) { w.scene.Destroy(w.p); },
            {"B.Update", "C.Update", "B.OnDestroy"}, {"C.Update"}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Records its Update and then wants no more until woken.
class Napper : public Recorder {
public:
    void Update() override {
        Recorder::Update();
        WantsUpdate(false);
    }
    void Wake() { WantsUpdate(true); }
};

struct NapRow {
    const char* name;
    const char* waker;  // "" wakes it between frames, "E" / "L" in their Update; nullptr not at all
    Lines frame, next;
};
void PrintTo(const NapRow& row, std::ostream* out) { *out << row.name; }

class WantedUpdate : public ::testing::TestWithParam<NapRow> {
protected:
    void SetUp() override { Recorder::Journal = &journal; }
    void TearDown() override { Recorder::Journal = nullptr; }
    std::vector<std::string> journal;
    LogCapture log;
};

TEST_P(WantedUpdate, ComesBackInItsPlace) {
    const NapRow& row = GetParam();
    Scene scene;
    Changer& early = scene.CreateObject("E").AddComponent<Changer>();
    Napper& napper = scene.CreateObject("N").AddComponent<Napper>();
    Changer& late = scene.CreateObject("L").AddComponent<Changer>();
    scene.AwakeAll();
    scene.Frame(0.1);
    EXPECT_EQ(std::exchange(journal, {}), (Lines{"N.Awake", "N.Start", "N.Update"}));
    scene.Frame(0.1);
    EXPECT_EQ(std::exchange(journal, {}), Lines{});
    if (row.waker != nullptr) {
        const std::string waker = row.waker;
        if (waker.empty()) napper.Wake();
        else (waker == "E" ? early : late).Act = [&] { napper.Wake(); };
    }
    scene.Frame(0.1);
    EXPECT_EQ(std::exchange(journal, {}), row.frame);
    scene.Frame(0.1);
    EXPECT_EQ(journal, row.next);
}

INSTANTIATE_TEST_SUITE_P(Wakers, WantedUpdate,
                         ::testing::Values(NapRow{"Nobody", nullptr, {}, {}}, NapRow{"BetweenFrames", "", {"N.Update"}, {}},
                                           NapRow{"AnUpdateBeforeIt", "E", {"N.Update"}, {}},
                                           NapRow{"AnUpdateAfterIt", "L", {}, {"N.Update"}}),
                         [](const ::testing::TestParamInfo<NapRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
