// Tweens: end values, easing, replacement by a new tween of the same kind, the widget a colour
// or alpha tween acts on, and panel alpha reaching the widgets under it.
#include <gtest/gtest.h>
#include <png.h>

#include "platform/widgets/Panel.hpp"
#include "platform/widgets/Texture.hpp"
#include "platform/widgets/TweenAlpha.hpp"
#include "platform/widgets/TweenColor.hpp"
#include "platform/widgets/TweenPosition.hpp"
#include "platform/widgets/TweenScale.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

class Tweens : public ::testing::Test {
protected:
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.01) scene.Frame(0.01);
    }
    Scene scene;
    SceneObject& object = scene.CreateObject("O");
};

TEST_F(Tweens, ReachTheirTargetExactlyAndStopThere) {
    bool finished = false;
    auto& t = TweenPosition::Begin(object, 0.5f, {100, -20, 0});
    t.OnFinished.push_back([&] { finished = true; });
    Run(0.25);
    EXPECT_NEAR(object.LocalPosition->x, 50, 1e-3);
    EXPECT_FALSE(finished);
    Run(0.3);
    EXPECT_EQ(object.LocalPosition, (Vector3{100, -20, 0}));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(t.Running());
    object.LocalPosition = {1, 1, 1};
    Run(0.1);
    EXPECT_EQ(object.LocalPosition, (Vector3{1, 1, 1}));  // a finished tween leaves the object alone
}

TEST_F(Tweens, ANewTweenOfTheSameKindReplacesTheRunningOneFromWhereItIs) {
    bool firstFinished = false;
    TweenPosition::Begin(object, 1.0f, {100, 0, 0}).OnFinished.push_back([&] { firstFinished = true; });
    Run(0.5);
    TweenPosition::Begin(object, 1.0f, {0, 0, 0});
    Run(0.01);
    EXPECT_NEAR(object.LocalPosition->x, 49.5, 1e-3);  // from where it was, not from either end
    Run(0.49);
    EXPECT_NEAR(object.LocalPosition->x, 25, 1e-3);  // half way back, the full duration again
    Run(0.6);
    EXPECT_EQ(object.LocalPosition->x, 0);
    EXPECT_FALSE(firstFinished);
}

TEST_F(Tweens, ZeroDurationAppliesAtOnceAndKindsRunSideBySide) {
    TweenScale::Begin(object, 0.0f, {0.9f, 0.9f, 0.9f});
    EXPECT_EQ(object.LocalScale, (Vector3{0.9f, 0.9f, 0.9f}));
    TweenScale::Begin(object, 0.1f, {1, 1, 1});
    TweenPosition::Begin(object, 0.1f, {5, 5, 0});
    Run(0.2);
    EXPECT_EQ(object.LocalScale, (Vector3{1, 1, 1}));
    EXPECT_EQ(object.LocalPosition, (Vector3{5, 5, 0}));
}

TEST_F(Tweens, EasingShapesTheWayButNotTheEnds) {
    for (Easing e : {Easing::Linear, Easing::EaseIn, Easing::EaseOut, Easing::EaseInOut}) {
        EXPECT_EQ(Ease(e, 0), 0);
        EXPECT_EQ(Ease(e, 1), 1);
    }
    EXPECT_LT(Ease(Easing::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(Ease(Easing::EaseOut, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Ease(Easing::EaseInOut, 0.5f), 0.5f);
}

TEST_F(Tweens, ColourActsOnTheSpriteElseTextureElseLabel) {
    Label& label = object.AddComponent<Label>();
    TweenColor::Begin(object, 0.0f, {1, 0, 0, 1});
    EXPECT_EQ(label.Tint, (Color{1, 0, 0, 1}));
    Sprite& sprite = object.AddComponent<Sprite>();
    TweenColor::Begin(object, 0.0f, {0, 1, 0, 1});
    EXPECT_EQ(sprite.Tint, (Color{0, 1, 0, 1}));
    EXPECT_EQ(label.Tint, (Color{1, 0, 0, 1}));
}

TEST_F(Tweens, AlphaFadesThePanelAndThePanelReachesEveryWidgetUnderIt) {
    Panel& panel = object.AddComponent<Panel>();
    panel.Alpha = 0;
    SceneObject& child = scene.CreateObject("Child", &object);
    Sprite& sprite = child.AddComponent<Sprite>();
    sprite.Tint = {1, 1, 1, 0.5f};
    EXPECT_EQ(sprite.FinalColor().a, 0);
    TweenAlpha::Begin(object, 0.5f, 1);
    Run(0.6);
    EXPECT_EQ(panel.Alpha, 1);
    EXPECT_FLOAT_EQ(sprite.FinalColor().a, 0.5f);
    TweenAlpha::Begin(child, 0.0f, 0.25f);  // no panel there: the widget's own alpha
    EXPECT_FLOAT_EQ(sprite.Tint->a, 0.25f);
}

TEST_F(Tweens, ATweenOnAnInactiveObjectWaits) {
    TweenPosition::Begin(object, 0.1f, {10, 0, 0});
    object.SetActive(false);
    Run(0.2);
    EXPECT_EQ(object.LocalPosition->x, 0);
    object.SetActive(true);
    Run(0.2);
    EXPECT_EQ(object.LocalPosition->x, 10);
}

TEST(Texture, ReadsPngBytesAndRefusesOthers) {
    // A 1x1 red picture, written by libpng.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    const uint8_t red[] = {255, 0, 0, 255};
    std::vector<uint8_t> png(256);
    png_alloc_size_t size = png.size();
    ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, red, 0, nullptr));
    png.resize(size);
    LogCapture log;
    Scene scene;
    Texture& t = scene.CreateObject("Icon").AddComponent<Texture>();
    ASSERT_TRUE(t.LoadImage(png));
    EXPECT_EQ(t.PixelWidth(), 1);
    EXPECT_EQ(t.Pixels(), (std::vector<uint8_t>{255, 0, 0, 255}));
    const uint8_t junk[] = {1, 2, 3};
    EXPECT_FALSE(t.LoadImage(junk));
    EXPECT_EQ(t.PixelWidth(), 1);
    EXPECT_TRUE(log.Contains("Icon"));
}

TEST(LabelText, ColourTagsSplitTheTextIntoRuns) {
    auto runs = Label::ParseRuns("a[ff0000]b[00ff0080]c[-]d[-]e[-][x]", {1, 1, 1, 1});
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].Text, "a");
    EXPECT_EQ(runs[1].Color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].Text, "c");
    EXPECT_NEAR(runs[2].Color.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(runs[3].Text, "d");
    EXPECT_EQ(runs[3].Color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[4].Text, "e[x]");  // an extra [-] and an unknown tag are plain
    EXPECT_EQ(Label::StripTags("[ffffff]10[-] kk"), "10 kk");
}

}  // namespace
}  // namespace velmora::test
