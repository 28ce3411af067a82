// An idle frame passes over objects with nothing to do (every component started, only empty
// Updates) and remembers the UI root; whatever changes after that is still seen in time.
#include <gtest/gtest.h>

#include "platform/widgets/UIRoot.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

// Adds a Recorder to Target in its first Update.
class Adder : public Component {
public:
    SceneObject* Target = nullptr;
    void Update() override {
        if (Target && !Target->GetComponent<Recorder>()) Target->AddComponent<Recorder>();
    }
};

class IdleFrame : public ::testing::Test {
protected:
    void SetUp() override { Recorder::Journal = &journal; }
    void TearDown() override { Recorder::Journal = nullptr; }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;
    Scene scene;
    LogCapture log;
};

using Lines = std::vector<std::string>;

TEST_F(IdleFrame, AComponentAddedDuringAFrameToAQuietObjectStartsAndUpdatesInThatFrame) {
    Adder& adder = scene.CreateObject("A").AddComponent<Adder>();
    SceneObject& quiet = scene.CreateObject("Quiet");
    quiet.AddComponent<Label>().Text = "still";
    scene.CreateObject("Z").AddComponent<Recorder>();
    scene.AwakeAll();
    for (int i = 0; i < 3; ++i) scene.Frame(0.1);  // the label has started and its Update is empty
    Take();
    adder.Target = &quiet;
    scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Quiet.Awake", "Quiet.Start", "Quiet.Update", "Z.Update"}));
    scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Quiet.Update", "Z.Update"}));
}

TEST_F(IdleFrame, WhatWokeLaterOnAQuietTreeStillRuns) {
    SceneObject& page = scene.CreateObject("Page");
    page.AddComponent<Sprite>();
    SceneObject& card = scene.CreateObject("Card", &page);
    card.AddComponent<Label>();
    Recorder& late = card.AddComponent<Recorder>();
    late.Enabled = false;
    SceneObject& hidden = scene.CreateObject("Hidden", &page);
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>();
    scene.AwakeAll();
    for (int i = 0; i < 3; ++i) scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Card.Awake"}));
    late.Enabled = true;  // a plain field: no call tells the scene
    scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Card.Start", "Card.Update"}));
    hidden.SetActive(true);
    scene.Frame(0.1);
    EXPECT_EQ(Take(), (Lines{"Hidden.Awake", "Hidden.Start", "Card.Update", "Hidden.Update"}));
    page.SetActive(false);
    scene.Frame(0.1);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(IdleFrame, UnitsPerPixelFollowsTheUiRootThroughEveryChange) {
    scene.SetScreenSize(450, 900);
    EXPECT_FLOAT_EQ(scene.UnitsPerPixel(), 1.0f);  // no UI root: one unit a pixel
    SceneObject& ui = scene.CreateObject("UI");
    UIRoot& root = ui.AddComponent<UIRoot>();
    root.DesignHeight = 1800;
    EXPECT_FLOAT_EQ(scene.UnitsPerPixel(), 2.0f);
    root.DesignHeight = 450;
    EXPECT_FLOAT_EQ(scene.UnitsPerPixel(), 0.5f);
    scene.SetScreenSize(450, 300);
    EXPECT_FLOAT_EQ(scene.UnitsPerPixel(), 1.5f);
    ui.SetActive(false);
    EXPECT_FLOAT_EQ(scene.UnitsPerPixel(), 1.0f);
    SceneObject& other = scene.CreateObject("Other");
    other.AddComponent<UIRoot>().DesignHeight = 600;
    EXPECT_FLOAT_EQ(scene.UnitsPerPixel(), 2.0f);
    ui.SetActive(true);  // the first in scene order wins again
    EXPECT_FLOAT_EQ(scene.UnitsPerPixel(), 1.5f);
    scene.Destroy(ui);
    EXPECT_FLOAT_EQ(scene.UnitsPerPixel(), 2.0f);
}

}  // namespace
}  // namespace velmora::test
