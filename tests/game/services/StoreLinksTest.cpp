// The controller's four store buttons open their scene-set addresses through the system, and an
// address the system may not open is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/ui/GameButton.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/scene/Dispatch.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class StoreLinksTest : public GameFixture {};

TEST_F(StoreLinksTest, EachButtonOpensItsLink) {
    Load(R"({"objects": [{"name": "Engine", "components": [{"type": "Engine",
        "StoreLink": "market://details?id=velmora", "MoreAppsLink": "https://store.example/dev/maker",
        "SisterGameOneLink": "https://store.example/one", "SisterGameTwoLink": "itms-apps://store.example/two"}]}]})");
    Engine& engine = Get<Engine>("Engine");
    const std::pair<const char*, const char*> cases[] = {
        {"OpenStore", "market://details?id=velmora"},
        {"MoreApps", "https://store.example/dev/maker"},
        {"OpenSisterGameOne", "https://store.example/one"},
        {"OpenSisterGameTwo", "itms-apps://store.example/two"},
    };
    for (const auto& [method, link] : cases) {
        Opener.Opened.clear();
        SendMessage(engine, method);
        EXPECT_EQ(Opener.Opened, std::vector<std::string>{link}) << method;
    }
}

TEST_F(StoreLinksTest, ALinkTheSystemMayNotOpenIsRefused) {
    Load(R"({"objects": [{"name": "Engine", "components": [{"type": "Engine", "StoreLink": "file:///etc/passwd"}]}]})");
    Get<Engine>("Engine").OpenStore();
    EXPECT_TRUE(Opener.Opened.empty());
    EXPECT_TRUE(DebugLogHas("OpenURL refused: file:///etc/passwd"));
}

TEST_F(StoreLinksTest, TheShippedSceneHasAButtonForEachStoreLink) {
    LoadGameScene();
    Frames(2);
    const std::pair<const char*, const char*> cases[] = {
        {"MoreGamesButton", "https://store.velmora.example/developer/velmora"},
        {"AdButton0", "https://store.velmora.example/developer/velmora"},  // no list yet: the scene's own binding
        {"RateGameButton", "https://store.velmora.example/apps/velmora"},
        {"SisterGameOneButton", "https://store.velmora.example/apps/velmora-sister-one"},
        {"SisterGameTwoButton", "https://store.velmora.example/apps/velmora-sister-two"},
    };
    for (const auto& [button, link] : cases) {
        Opener.Opened.clear();
        Get<GameButton>(button).ActionUp();
        EXPECT_EQ(Opener.Opened, std::vector<std::string>{link}) << button;
    }
}

// The settings card's three small store buttons (this game's page, the two sibling games) are
// told apart at a glance: each has a picture none of the card's other store buttons has, and a
// caption of its own in either language.
TEST_F(StoreLinksTest, TheSmallStoreButtonsEachHaveTheirOwnPictureAndCaption) {
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        SetSystemLanguage(language);
        LoadGameScene();
        Frames(2);
        std::set<std::string> pictures{Get<Sprite>("MoreGamesButton").SpriteName.Get()}, captions;
        for (const char* button : {"RateGameButton", "SisterGameOneButton", "SisterGameTwoButton"}) {
            EXPECT_TRUE(pictures.insert(Get<Sprite>(button).SpriteName.Get()).second) << button << " has another button's picture";
            const SceneObject* caption = nullptr;
            for (const SceneObject* child : World->Find(button)->Children())
                if (child->GetComponent<Label>() != nullptr) caption = child;
            ASSERT_NE(caption, nullptr) << button << " has no caption";
            const std::string text = caption->GetComponent<Label>()->Text.Get();
            const auto letters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
            EXPECT_GE(letters, 3) << button << " \"" << text << "\" is a mark, not a caption";
            EXPECT_TRUE(captions.insert(text).second) << button << " shares its caption";
        }
    }
}

}  // namespace
}  // namespace velmora::testing
