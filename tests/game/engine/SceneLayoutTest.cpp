// The game scene's layout on the narrowest and the tallest phone screens: on every page the
// buttons a finger can reach lie on the screen and never overlap, so a press lands on the
// button under it; the swipe area lies under every button, and the captcha keypad above them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/engine/TouchSlider.hpp"
#include "game/ui/GameButton.hpp"
#include "game/ui/TweenPanel.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

class SceneLayoutTest : public GameFixture {
protected:
    struct Pressable {
        std::string Name;
        Bounds Box;
        int Depth;
    };

    void LoadOn(int width, int height) {
        NewScene();
        World->SetScreenSize(width, height);
        SceneLoader::Load(*World, std::filesystem::path(VELMORA_ASSETS_DIR) / "scene.json");
        World->AwakeAll();
        Frames(1);
    }

    Bounds Screen() const {
        const float hw = static_cast<float>(World->ScreenWidth()) * 0.5f * World->UnitsPerPixel();
        const float hh = static_cast<float>(World->ScreenHeight()) * 0.5f * World->UnitsPerPixel();
        return {{-hw, -hh, 0}, {hw, hh, 0}};
    }

    // Shows page `index` where the game shows it and moves the others off to the side.
    void PutPage(size_t index) {
        std::vector<SceneObject*>& pages = Get<Engine>("Engine").Pages;
        const float y = pages[0]->LocalPosition->y;
        for (size_t i = 0; i < pages.size(); ++i) pages[i]->LocalPosition = {i == index ? 0.0f : 800.0f, y, 0};
    }

    // The buttons with an enabled collider on an active object that reach onto the screen.
    std::vector<Pressable> OnScreen() const {
        std::vector<Pressable> out;
        for (GameButton* button : World->FindObjectsOfType<GameButton>()) {
            const Collider* collider = button->GetComponent<Collider>();
            if (collider == nullptr || !collider->Enabled) continue;
            const Bounds box = collider->WorldBounds();
            if (Overlap(box, Screen())) out.push_back({button->Object().Name(), box, collider->Depth});
        }
        return out;
    }
};

// With an ad banner up the strip takes the bottom 7.5 % of the screen: the buttons lie above it.
TEST_F(SceneLayoutTest, OnEveryPageTheButtonsLieOnTheScreenApart) {
    const int strip = 0;
    for (bool banner : {false, true})
    for (auto [width, height] : {std::pair{450, 900}, std::pair{450, 975}, std::pair{450, 1100}, std::pair{600, 800}, std::pair{1080, 2340}}) {
        LoadOn(width, height);
        if (banner) {
            AdDisplay::Instance().SetBanner(&strip, &strip, "AdMob", true);
            Frames(2);
        }
        Bounds screen = Screen();
        if (banner) screen.Min.y += 0.075f * (screen.Max.y - screen.Min.y);
        const size_t pages = Get<Engine>("Engine").Pages.size();
        ASSERT_EQ(pages, 8u);
        for (size_t page = 0; page < pages; ++page) {
            SCOPED_TRACE(::testing::Message() << width << "x" << height << (banner ? " with a banner" : "") << ", page " << page);
            PutPage(page);
            const std::vector<Pressable> buttons = OnScreen();
            EXPECT_GT(buttons.size(), 8u);  // the tabs and the action button at least
            for (size_t i = 0; i < buttons.size(); ++i) {
                const Bounds& b = buttons[i].Box;
                if (buttons[i].Name == "AdBanner") {
                    // The banner's house ad is pressed in the strip itself.
                    const Bounds full = Screen();
                    EXPECT_TRUE(b.Min.x >= full.Min.x && b.Max.x <= full.Max.x && b.Min.y >= full.Min.y && b.Max.y <= screen.Min.y + 1)
                        << "the banner reaches out of its strip";
                    continue;
                }
                EXPECT_TRUE(b.Min.x >= screen.Min.x && b.Max.x <= screen.Max.x && b.Min.y >= screen.Min.y && b.Max.y <= screen.Max.y)
                    << buttons[i].Name << " reaches off the screen";
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(b, buttons[j].Box)) << buttons[i].Name << " overlaps " << buttons[j].Name;
            }
        }
        if (banner) AdDisplay::Instance().SetBanner(&strip, &strip, "AdMob", false);
    }
}

TEST_F(SceneLayoutTest, TheSwipeAreaLiesUnderTheButtonsAndTheCaptchaKeypadAboveThem) {
    LoadOn(450, 900);
    const std::vector<TouchSlider*> sliders = World->FindObjectsOfType<TouchSlider>();
    ASSERT_EQ(sliders.size(), 1u);
    const Collider* swipe = sliders[0]->GetComponent<Collider>();
    ASSERT_NE(swipe, nullptr);
    EXPECT_GT(swipe->WorldBounds().Max.x - swipe->WorldBounds().Min.x, 540.0f) << "the swipe area spans the screen";
    PutPage(1);
    for (const Pressable& button : OnScreen()) EXPECT_GT(button.Depth, swipe->Depth) << button.Name;

    // The panel shown at once: its backdrop above every button outside it, its keys above that.
    std::vector<Pressable> before = OnScreen();
    TweenPanel& captcha = Get<TweenPanel>("CaptchaPanel");
    captcha.Show(0.0f);
    const Collider& backdrop = Get<Collider>("CaptchaPanel");
    ASSERT_TRUE(backdrop.Enabled);
    for (const Pressable& button : before)
        if (Overlap(button.Box, backdrop.WorldBounds())) {
            EXPECT_LT(button.Depth, backdrop.Depth) << button.Name;
        }
    int keys = 0;
    for (const Pressable& button : OnScreen()) {
        if (!World->Find(button.Name)->IsChildOf(captcha.Object())) continue;
        ++keys;
        EXPECT_GT(button.Depth, backdrop.Depth) << button.Name;
        const Bounds panel = backdrop.WorldBounds();
        EXPECT_TRUE(button.Box.Min.x >= panel.Min.x && button.Box.Max.x <= panel.Max.x && button.Box.Min.y >= panel.Min.y &&
                    button.Box.Max.y <= panel.Max.y)
            << button.Name << " sticks out of the panel";
    }
    EXPECT_EQ(keys, 12);  // ten digits, the clear key and the submit key
}

// The away report lies below the level card: "Earned in all" stays in sight beside it, at every
// shape, with or without the banner (which moves the centre up).
TEST_F(SceneLayoutTest, TheAwayReportLeavesEarnedInAllInSight) {
    const int strip = 0;
    for (bool banner : {false, true})
        for (auto [width, height] : {std::pair{450, 900}, std::pair{450, 975}, std::pair{800, 450}, std::pair{1080, 2340}}) {
            SCOPED_TRACE(::testing::Message() << width << "x" << height << (banner ? " with a banner" : ""));
            LoadOn(width, height);
            if (banner) {
                AdDisplay::Instance().SetBanner(&strip, &strip, "AdMob", true);
                Frames(2);
            }
            World->Find("AwayPanel")->SetActive(true);
            const Bounds panel = Get<Collider>("AwayPanel").WorldBounds();
            const SceneObject& caption = *World->Find("TotalCaption");
            const float bottom = caption.WorldPosition().y - 0.5f * Get<Label>("TotalCaption").Height * caption.WorldScale().y;
            EXPECT_LT(panel.Max.y, bottom) << "the report covers \"Earned in all\"";
            if (banner) AdDisplay::Instance().SetBanner(&strip, &strip, "AdMob", false);
        }
}

}  // namespace
}  // namespace velmora::testing
