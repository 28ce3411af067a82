// The game's own scene file: it loads, binds every controller field it has objects for, and
// its buttons name methods their listeners have.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/engine/Engine.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Panel.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class GameSceneTest : public GameFixture {};

TEST_F(GameSceneTest, LoadsAndRunsItsFirstSecond) {
    LoadGameScene();
    Advance(1.5);
    const Engine& engine = Get<Engine>("Engine");
    EXPECT_TRUE(engine.Enabled);
    EXPECT_EQ(Get<Panel>("GamePanel").Alpha, 1.0f);
    EXPECT_EQ(Get<Label>("Comment").Text, "[505050]" + Text("%Подсказка%") + "[-]");
    EXPECT_FALSE(World->Find("ErrorPanel")->ActiveSelf());
}

// Every reference field of the controller is bound by the scene.
TEST_F(GameSceneTest, BindsEveryControllerField) {
    LoadGameScene();
    const Engine& engine = Get<Engine>("Engine");
    const ComponentType* type = ComponentRegistry::Instance().TypeOf(engine);
    ASSERT_NE(type, nullptr);
    for (const FieldInfo* field : type->AllFields()) {
        const FieldValue value = field->Get(engine);
        for (const Component* c : value.Components) EXPECT_NE(c, nullptr) << field->Name;
        for (const SceneObject* o : value.Objects) EXPECT_NE(o, nullptr) << field->Name;
        if (value.IsArray) {
            EXPECT_FALSE(value.Json.empty()) << field->Name;
        }
    }
}

// A button's method that its listener lacks would do nothing when pressed. The operations of
// topics still to come are listed here until they land.
TEST_F(GameSceneTest, EveryButtonNamesAMethodOfItsListener) {
    // Take a topic's names out as its operations land.
    const std::set<std::string> pending = {"EnableNotifications",    // local notifications
                                           "MoreApps"};              // cross-promotion
    LoadGameScene();
    for (const GameButton* button : World->FindObjectsOfType<GameButton>(true)) {
        const std::string where = button->Object().Name();
        ASSERT_NE(button->Listener, nullptr) << where;
        for (const std::string& method : {button->ListenerMethodDown, button->ListenerMethodUp}) {
            if (method.empty() || pending.contains(method)) continue;
            EXPECT_TRUE(HasMethod(*button->Listener, method)) << where << " -> " << method;
        }
    }
}

}  // namespace
}  // namespace velmora::testing
