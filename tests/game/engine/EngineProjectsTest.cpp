#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/Incomes.hpp"
#include "game/engine/BuyButton.hpp"
#include "game/engine/BuyLuxoryButton.hpp"
#include "game/engine/Engine.hpp"
#include "tests/game/engine/ActivitiesFixture.hpp"

namespace velmora {
namespace {

class ProjectsTest : public testing::ActivitiesFixture {
protected:
    static std::vector<std::string> Labels(const BuyButton& b) {
        return {b.Count->GetText(), b.Price->GetText(), b.Thief->GetText(), b.Rollback->GetText()};
    }

    // The refresh with the balance of the profile.
    static void Refresh(BuyButton& button, Decimal tapNet = Decimal(1000), Decimal secNet = Decimal(1000)) {
        Engine::UpdateCachedIncomes();
        Engine::RefreshBuyButton(button, tapNet, secNet, Get(Data::Деньги));
    }
};

// A buy takes the full price and counts the unit (charity also counts the donation); a refused
// buy takes nothing.
TEST_F(ProjectsTest, ABuyTakesThePriceOrNothingWhenRefused) {
    const struct {
        const char* Name;
        Data Project;
        const char* Owned;
        const char* Money;
        const char* MoneyAfter;
        const char* OwnedAfter;
        const char* DonatedAfter;
    } rows[] = {
        {"a balance equal to the price", Data::Ремонт_дорог, "0", "50000", "0", "1", "0"},
        {"charity raises the donations by the price", Data::Благотворительность, "8", "5000", "1000", "9", "4000"},  // 1000 x 2^(8/4)
        {"a balance one short of the price", Data::Ремонт_дорог, "0", "49999", "49999", "0", "0"},
        {"the limit reached, negative kickbacks too", Data::Таймаут_рэкета, "40", "1000000000000000000000",
         "1000000000000000000000", "40", "0"},
        // Vodka adds no negative amount, so only its limit of 100 refuses it.
        {"the limit reached", Data::Водка, "100", "1000000000000000000000", "1000000000000000000000", "100", "0"},
        {"gross theft would go below zero", Data::Эффективность_рэкета, "0", "1000000000000000000000",
         "1000000000000000000000", "0", "0"},
        {"gross kickbacks would go below zero", Data::Таймаут_рэкета, "0", "1000000000000000000000",
         "1000000000000000000000", "0", "0"},
        {"a count no purchase reaches", Data::Ремонт_дорог, "10000000000000", "1000000000000000000000",
         "1000000000000000000000", "10000000000000", "0"},
    };
    for (const auto& row : rows) {
        Profile::SetProfileData({});
        Set(row.Project, Dec(row.Owned));
        Set(Data::Деньги, Dec(row.Money));
        Engine::UpdateCachedIncomes();
        engine->Buy(row.Project);
        EXPECT_EQ(Get(Data::Деньги), Dec(row.MoneyAfter)) << row.Name;
        EXPECT_EQ(Get(row.Project), Dec(row.OwnedAfter)) << row.Name;
        EXPECT_EQ(Get(Data::Пожертвовано), Dec(row.DonatedAfter)) << row.Name;
    }
    // The cache follows the buy.
    Profile::SetProfileData({});
    Set(Data::Деньги, Decimal(50000));
    Engine::UpdateCachedIncomes();
    engine->Buy(Data::Ремонт_дорог);
    EXPECT_EQ(Engine::CachedIncomes.at(Data::Ремонт_дорог).Level, 1);
}

TEST_F(ProjectsTest, TheRefreshEnablesOnlyWhatCanBeBoughtWithoutGoingNegative) {
    BuyButton& roads = AddProject(Data::Ремонт_дорог, "Ремонт_дорог");
    BuyButton& racket = AddProject(Data::Эффективность_рэкета, "Эффективность_рэкета");
    const struct {
        const char* Name;
        BuyButton* Button;
        const char* Owned;
        const char* Money;
        int64_t TapNet;
        bool Enabled;
        const char* Price;
    } rows[] = {
        {"a balance equal to the price", &roads, "0", "50000", 1000, true, "50k"},
        {"one short", &roads, "0", "49999", 1000, false, "50k"},
        {"at the limit, whatever the balance", &racket, "40", "1000000000000000000000000", 1000000, false, "Max"},
        {"net theft would go negative although affordable", &racket, "0", "1000000000000", 199999, false, "20kkk"},
        {"net theft stays at zero", &racket, "0", "1000000000000", 200000, true, "20kkk"},
    };
    for (const auto& row : rows) {
        Profile::SetProfileData({});
        Set(row.Button->Data, Dec(row.Owned));
        Set(Data::Деньги, Dec(row.Money));
        Refresh(*row.Button, Decimal(row.TapNet));
        EXPECT_EQ(row.Button->GetEnabled(), row.Enabled) << row.Name;
        EXPECT_EQ(row.Button->Price->GetText(), row.Price) << row.Name;
    }
}

TEST_F(ProjectsTest, AfterABuyTheButtonShowsTheNewCountTheNextPriceAndTheEffect) {
    BuyButton& roads = AddProject(Data::Ремонт_дорог, "Ремонт_дорог");
    Set(Data::Деньги, Decimal(60000));
    Refresh(roads);
    EXPECT_EQ(Labels(roads), (std::vector<std::string>{"x0", "50k", "+0", "+1k"}));
    engine->Buy(Data::Ремонт_дорог);
    Refresh(roads);
    EXPECT_EQ(Labels(roads), (std::vector<std::string>{"x1", "55.3k", "+0", "+1k"}));
    EXPECT_FALSE(roads.GetEnabled());  // 10000 left
}

// Each button keeps its own labels: two tiles of one project at different counts, and the
// "Max" of a project at its limit.
TEST_F(ProjectsTest, EachButtonShowsItsOwnCountPriceAndLimit) {
    BuyButton& first = AddProject(Data::Ремонт_дорог, "Ремонт_дорог");
    BuyButton& second = AddProject(Data::Ремонт_дорог, "Ремонт_дорог_2");
    Engine::UpdateBuyButton(first, 2, Incomes::GetIncome(Data::Ремонт_дорог, 2), false);
    Engine::UpdateBuyButton(second, 2, Incomes::GetIncome(Data::Ремонт_дорог, 2), false);
    // 50000 x 1.5^(2/4) = 61237 and 50000 x 1.5^(3/4) = 67770, in their short forms.
    EXPECT_EQ(Labels(first), (std::vector<std::string>{"x2", "61.2k", "+0", "+1k"}));
    EXPECT_EQ(Labels(second), (std::vector<std::string>{"x2", "61.2k", "+0", "+1k"}));
    Engine::UpdateBuyButton(first, 3, Incomes::GetIncome(Data::Ремонт_дорог, 3), false);
    EXPECT_EQ(Labels(first), (std::vector<std::string>{"x3", "67.8k", "+0", "+1k"}));
    EXPECT_EQ(Labels(second), (std::vector<std::string>{"x2", "61.2k", "+0", "+1k"}));
    Engine::UpdateBuyButton(second, 500, Incomes::GetIncome(Data::Ремонт_дорог, 500), true);
    EXPECT_EQ(Labels(second)[0], "x500");
    EXPECT_EQ(Labels(second)[1], "Max");
}

TEST_F(ProjectsTest, OnlyABonusAboveATenthOfAPercentIsShownAsAPercentage) {
    BuyButton& button = AddProject(Data::Банк, "Банк");
    const struct {
        const char* ThiefBonus;
        const char* RollbackBonus;
        int64_t Thief;
        int64_t Rollback;
        const char* ThiefText;
        const char* RollbackText;
    } rows[] = {
        {"0.0005", "0", 2, 3, "+2k", "+3k"},  // 0.0005 is shown by its flat amount
        {"0.002", "0.025", 2, 3, "+0.2%", "+2.5%"},
        {"0", "-0.0005", -20, -5, "-20k", "-5k"},
        {"0.001", "0.0011", 7, 0, "+7k", "+0.11%"},
        {"-0.02", "0", 0, 0, "-2%", "+0"},
    };
    int64_t count = 0;
    for (const auto& row : rows) {
        Income income(Data::Банк, 10, row.Thief, row.Rollback, 0, Decimal(2), 500);
        income.ThiefBonus = Dec(row.ThiefBonus);
        income.RollbackBonus = Dec(row.RollbackBonus);
        Engine::UpdateBuyButton(button, ++count, income, false);
        EXPECT_EQ(button.Thief->GetText(), row.ThiefText) << row.ThiefBonus;
        EXPECT_EQ(button.Rollback->GetText(), row.RollbackText) << row.RollbackBonus;
    }
}

TEST_F(ProjectsTest, StartUpSortsByBasePriceLocalizesAndLaysOutOnlyOnReset) {
    for (int i = 0; i <= 3; ++i) engine->Pages.push_back(&scene.CreateObject("Page" + std::to_string(i)));
    Table.Texts["%Ремонт_дорог0%"] = "Roads";
    // Scene order: 50k, 40k, 1k, 40k again (a copy), then 13 more of the cheapest.
    std::vector<BuyButton*> buttons = {
        &AddProject(Data::Ремонт_дорог, "Ремонт_дорог"),
        &AddProject(Data::Борьба_с_нелегалами, "Борьба_с_нелегалами"),
        &AddProject(Data::Благотворительность, "Благотворительность"),
        &AddProject(Data::Борьба_с_нелегалами, "Борьба_с_нелегалами_2"),
    };
    for (int i = 0; i < 13; ++i) buttons.push_back(&AddProject(Data::Благотворительность, "Charity" + std::to_string(i)));

    engine->InitializeBuyButtons(false);
    EXPECT_EQ(buttons[0]->Description->GetText(), "Roads");
    EXPECT_EQ(buttons[0]->Object().Parent()->Parent(), nullptr);  // the scene's layout stands

    engine->InitializeBuyButtons(true);
    // Sorted: 14 charities (scene order), the two 40k buttons (scene order), then 50k.
    auto holder = [&](size_t i) { return buttons[i]->Object().Parent(); };
    EXPECT_EQ(holder(2)->Parent(), engine->Pages[1]);
    EXPECT_EQ(holder(2)->LocalPosition, (Vector3{-170, 0, 0}));
    EXPECT_EQ(holder(4)->LocalPosition, (Vector3{0, 0, 0}));  // position 1
    EXPECT_EQ(holder(13)->LocalPosition, (Vector3{0, -435, 0}));  // position 10
    EXPECT_EQ(holder(14)->Parent(), engine->Pages[1]);            // position 11: the last of page 1
    EXPECT_EQ(holder(14)->LocalPosition, (Vector3{170, -435, 0}));
    EXPECT_EQ(holder(16)->Parent(), engine->Pages[2]);  // position 13
    EXPECT_EQ(holder(16)->LocalPosition, (Vector3{0, 0, 0}));
    EXPECT_EQ(holder(1)->Parent(), engine->Pages[2]);  // position 14
    EXPECT_EQ(holder(1)->LocalPosition, (Vector3{170, 0, 0}));
    EXPECT_EQ(holder(3)->LocalPosition, (Vector3{-170, -145, 0}));  // position 15
    EXPECT_EQ(holder(0)->LocalPosition, (Vector3{0, -145, 0}));     // position 16
}

TEST_F(ProjectsTest, AButtonWithoutItsLabelsIsNamedInTheLog) {
    SceneObject& holder = scene.CreateObject("Project:Bare");
    AddButton<BuyButton>("BuyButton:Bare", &holder).Data = Data::Фильм;
    engine->InitializeBuyButtons(false);
    EXPECT_TRUE(DebugLogHas("Project:Bare"));
}

TEST_F(ProjectsTest, TheReleaseSendsTheProjectKeyToTheListener) {
    BuyButton& roads = AddProject(Data::Ремонт_дорог, "Ремонт_дорог");
    roads.Listener = engine;
    roads.ListenerMethodUp = "Buy";
    roads.Params = "5";  // not used by a project button
    Set(Data::Деньги, Decimal(50000));
    roads.ActionUp();
    EXPECT_EQ(Get(Data::Ремонт_дорог), Decimal(1));

    // A luxury button sends its key the same way.
    BuyLuxoryButton& luxury = AddButton<BuyLuxoryButton>("Luxury");
    luxury.Data = Data::Фильм;
    luxury.Listener = engine;
    luxury.ListenerMethodUp = "Buy";
    Set(Data::Деньги, Decimal(8000000));
    luxury.ActionUp();
    EXPECT_EQ(Get(Data::Фильм), Decimal(1));
}

}  // namespace
}  // namespace velmora
