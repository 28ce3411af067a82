// The banner strip and the room made for it look at the banners only after they changed, and
// at the screen's shape only after it changed: each change is still followed in the next frame.
#include <gtest/gtest.h>

#include "game/ads/AdBannerSpace.hpp"
#include "game/ads/Ads.hpp"
#include "platform/widgets/Anchor.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/ads/AdScreen.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

class BannerFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdDisplay::Instance().Reset();
        scene.SetScreenSize(450, 900);
        SceneObject& ui = scene.CreateObject("UI Root");
        root = &ui.AddComponent<UIRoot>();
        root->DesignHeight = 1100;
        Anchor& center = scene.CreateObject("Center", &ui).AddComponent<Anchor>();
        Anchor& bottom = scene.CreateObject("Bottom", &ui).AddComponent<Anchor>();
        bottom.Side = AnchorSide::Bottom;
        SceneObject& ads = scene.CreateObject("Ads", &ui);
        Ads& game = ads.AddComponent<Ads>();  // no AdManager: no network of its own
        game.BottomAnchor = &bottom;
        AdBannerSpace& space = ads.AddComponent<AdBannerSpace>();
        space.Ads = &game;
        space.UIRoot = root;
        space.Center = &center;
        AdScreen& screen = scene.CreateObject("AdScreen", &ui).AddComponent<AdScreen>();
        strip = &scene.CreateObject("Strip", &screen.Object());
        strip->SetActive(false);
        screen.Banner = strip;
        screen.BannerTitle = &scene.CreateObject("StripTitle", strip).AddComponent<Label>();
        title = screen.BannerTitle;
        scene.AwakeAll();
        Frames(30);
    }
    void TearDown() override { AdDisplay::Instance().Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0 / 30);
    }
    // The strip's network ("" while hidden) and the UI's design height.
    std::pair<std::string, int> Seen() const { return {strip->ActiveSelf() ? title->Text.Get() : "", root->DesignHeight}; }

    LogCapture log;
    Scene scene;
    UIRoot* root = nullptr;
    SceneObject* strip = nullptr;
    Label* title = nullptr;
    const int first = 0, second = 0;
};

using Shown = std::pair<std::string, int>;

TEST_F(BannerFollowTest, StripAndRoomFollowEveryChangeOfTheBannersAndTheScreen) {
    EXPECT_EQ(Seen(), (Shown{"", 1100}));
    AdDisplay::Instance().SetBanner(&first, &first, "AdMob", true);
    Frames(1);
    EXPECT_EQ(Seen(), (Shown{"AdMob", 1189}));  // 1100 / (1 - 0.075)
    Frames(30);
    AdDisplay::Instance().SetBanner(&second, &second, "Unity", true);  // behind the first
    AdDisplay::Instance().SetBanner(&first, &first, "AdMob", false);
    Frames(1);
    EXPECT_EQ(Seen(), (Shown{"Unity", 1189}));
    scene.SetScreenSize(450, 1100);  // taller: 1100 * 0.5 / (450 / 1100) = 1344 units high
    Frames(1);
    EXPECT_EQ(Seen(), (Shown{"Unity", 1453}));
    AdDisplay::Instance().Withdraw(&second);
    Frames(1);
    EXPECT_EQ(Seen(), (Shown{"", 1344}));
}

}  // namespace
}  // namespace velmora::test
