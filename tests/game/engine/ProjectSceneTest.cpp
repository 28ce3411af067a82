// Sweeps of the shipped data: every catalogue project with a price has one button in the game's
// scene, placed where the start-up layout would put it, and every text the projects and the side
// activities show has both translations.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/GameComponents.hpp"
#include "game/economy/Incomes.hpp"
#include "game/engine/BuyButton.hpp"
#include "game/engine/Engine.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/LocalizationTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneLoader.hpp"

namespace velmora {
namespace {

class ProjectSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEcho(false);
        RegisterGameComponents(ComponentRegistry::Instance());
        SceneLoader::Load(scene, std::string(VELMORA_ASSETS_DIR) + "/scene.json");  // no hook runs
        buttons = scene.FindObjectsOfType<BuyButton>(true);
        engine = scene.FindObjectOfType<Engine>();
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override {
        Engine::ClearStaticCaches();
        DebugLog::SetEcho(true);
    }

    Scene scene;
    std::vector<BuyButton*> buttons;
    Engine* engine = nullptr;
};

TEST_F(ProjectSceneTest, EveryProjectWithAPriceHasOneButtonWiredToBuy) {
    std::set<Data> expected;
    for (Data data : AllData())
        if (IsProject(data) && Incomes::GetIncome(data).Price.Value > Decimal::Zero) expected.insert(data);
    EXPECT_FALSE(expected.contains(Data::Борьба_с_коррупцией));
    EXPECT_FALSE(expected.contains(Data::Проведение_саммита_G8));

    std::map<Data, int> found;
    for (BuyButton* button : buttons) {
        const std::string name = DataName(button->Data);
        ++found[button->Data];
        EXPECT_TRUE(expected.contains(button->Data)) << name << " has a button but no price";
        EXPECT_EQ(button->Listener, engine) << name;
        EXPECT_EQ(button->ListenerMethodUp, "Buy") << name;
        EXPECT_NE(button->GetComponent<Collider>(), nullptr) << name;
        for (Label* label : {button->Description, button->Price, button->Thief, button->Rollback, button->Count})
            EXPECT_NE(label, nullptr) << name;
        EXPECT_NE(button->Object().Parent(), nullptr) << name << ": the layout moves the button's parent";
    }
    for (Data data : expected) EXPECT_EQ(found[data], 1) << DataName(data);
}

TEST_F(ProjectSceneTest, TheSceneHoldsTheButtonsWhereTheStartUpLayoutPutsThem) {
    std::vector<std::pair<SceneObject*, Vector3>> before;
    for (BuyButton* button : buttons)
        before.emplace_back(button->Object().Parent()->Parent(), button->Object().Parent()->LocalPosition);
    engine->InitializeBuyButtons(true);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const SceneObject* holder = buttons[i]->Object().Parent();
        EXPECT_EQ(holder->Parent(), before[i].first) << holder->Name();
        EXPECT_EQ(holder->LocalPosition, before[i].second) << holder->Name();
    }
}

TEST(ActivityTexts, EveryKeyTheProjectsAndActivitiesShowHasBothTexts) {
    DebugLog::SetEcho(false);
    LocalizationTable table;
    table.LoadFolder(std::filesystem::path(VELMORA_ASSETS_DIR) / "localization");
    std::vector<std::string> keys = {
        "%Отжато%", "%Никого_нет%", "%Начать_игру_на_Forex1%", "%Продолжить_игру_на_Forex1%",
        "%Продолжить_игру_на_Forex2%", "%Завершить_игру_на_Forex1%",
    };
    for (Data data : AllData()) {
        const Income income = Incomes::GetIncome(data);
        const bool project = IsProject(data) && income.Price.Value > Decimal::Zero;
        const bool bribe = data == Data::Взятка || data == Data::Взятка_предложена;
        if (project) keys.push_back(income.Description);
        if (project || bribe) keys.insert(keys.end(), income.Comments.begin(), income.Comments.end());
    }
    for (const std::string& key : keys)
        for (std::string_view language : LocalizationTable::Languages)
            EXPECT_NE(table.Get(key, language), key) << key << " in " << language;
    // The racket's and the collecting bribe's texts are formats of their amounts.
    for (std::string_view language : LocalizationTable::Languages) {
        const std::string racket = table.Get("%Отжато%", language);
        for (const char* placeholder : {"{0}", "{1}", "{2}"})
            EXPECT_NE(racket.find(placeholder), std::string::npos) << placeholder << " in " << language;
        for (const char* key : {"%Взятка1%", "%Взятка2%", "%Взятка3%", "%Завершить_игру_на_Forex1%"})
            EXPECT_NE(table.Get(key, language).find("{0}"), std::string::npos) << key << " in " << language;
    }
    DebugLog::SetEcho(true);
}

}  // namespace
}  // namespace velmora
