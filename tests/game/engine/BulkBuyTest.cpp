// Bulk buying: a press that buys ten, a hundred or as many units as pass, each unit priced and
// tested exactly as one buy, in order, ending at the first refusal; and the tile's price at the
// amount chosen.
#include <gtest/gtest.h>

#include <string>

#include "game/engine/BuyButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "platform/Audio.hpp"
#include "platform/Input.hpp"
#include "tests/game/engine/ActivitiesFixture.hpp"

namespace velmora {
namespace {

class BulkBuyTest : public testing::ActivitiesFixture {
protected:
    void SetUp() override {
        ActivitiesFixture::SetUp();
        SetCurrentAudio(&Audio);
        engine->AudioPlayer = &scene.CreateObject("AudioPlayer").AddComponent<AudioPlayer>();
    }
    void TearDown() override {
        SetCurrentAudio(nullptr);
        ActivitiesFixture::TearDown();
    }

    NullAudio Audio;
};

// The catalogue's prices (Part of the economy: base × grade^(level / 4), reduced): roads
// 50k, 55.3k, 61.2k, 67.8k, 75k, 83k, 91.9k …, together 392.3k for the first six; charity
// 1k, 1.2k, 1.4k, 1.7k, 2k …; racket efficiency 20kkk, 24.5kkk, each taking 200k of theft.
TEST_F(BulkBuyTest, EachUnitIsBoughtAsOneBuyWouldBeUntilTheFirstRefusal) {
    const struct {
        const char* Name;
        Data Project;
        const char* Owned;
        const char* Money;
        int Amount;
        int Bought;
        const char* MoneyAfter;
        const char* DonatedAfter;
    } rows[] = {
        {"ten asked, the money runs out after six", Data::Ремонт_дорог, "0", "400000", 10, 6, "7700", "0"},
        {"the balance exactly covers six", Data::Ремонт_дорог, "0", "392300", 10, 6, "0", "0"},
        {"one short of the sixth", Data::Ремонт_дорог, "0", "392299", 100, 5, "82999", "0"},
        {"as many as pass: six", Data::Ремонт_дорог, "0", "400000", Engine::BulkMax, 6, "7700", "0"},
        {"the first refused: nothing", Data::Ремонт_дорог, "0", "49999", Engine::BulkMax, 0, "49999", "0"},
        {"ten asked, all ten bought", Data::Ремонт_дорог, "4", "10000000", 10, 10, "8765500", "0"},
        {"the limit ends a hundred after five", Data::Водка, "95", "1000000000000000000000000000", 100, 5, nullptr, "0"},
        {"each charity unit is donated", Data::Благотворительность, "0", "5300", Engine::BulkMax, 4, "0", "5300"},
        {"theft would go negative at the third", Data::Эффективность_рэкета, "0", "1000000000000", 10, 2,
         "955500000000", "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Profile::SetProfileData({});
        Set(row.Project, Dec(row.Owned));
        Set(Data::Деньги, Dec(row.Money));
        // 451k of theft a tap: two units of racket efficiency (−200k each) keep it at or above 0.
        if (row.Project == Data::Эффективность_рэкета) Set(Data::Борьба_с_нелегалами, Decimal(450));
        Engine::UpdateCachedIncomes();
        Audio.PlayedEffects.clear();
        EXPECT_EQ(engine->BuyMany(row.Project, row.Amount), row.Bought);
        EXPECT_EQ(Get(row.Project), Dec(row.Owned) + Decimal(row.Bought));
        if (row.MoneyAfter != nullptr) {
            EXPECT_EQ(Get(Data::Деньги), Dec(row.MoneyAfter));
        }
        EXPECT_EQ(Get(Data::Пожертвовано), Dec(row.DonatedAfter));
        // One sound for the lot; a refusal stays as silent as a refused buy.
        EXPECT_EQ(Audio.PlayedEffects.size(), row.Bought > 0 ? 1u : 0u);
        EXPECT_EQ(Engine::CachedIncomes.at(row.Project).Level, Get(row.Project).ToInt32());
    }
}

// The same units one Buy at a time leave the same profile as one bulk press.
TEST_F(BulkBuyTest, ABulkPressEndsWhereSingleBuysEnd) {
    for (Data project : {Data::Ремонт_дорог, Data::Благотворительность, Data::Эффективность_рэкета}) {
        SCOPED_TRACE(DataName(project));
        auto start = [&] {
            Profile::SetProfileData({});
            Set(Data::Деньги, Dec("1234567890123"));
            Set(Data::Борьба_с_нелегалами, Decimal(450));
            Engine::UpdateCachedIncomes();
        };
        start();
        for (int i = 0; i < 100; ++i) engine->Buy(project);
        const auto single = Profile::ProfileData();
        start();
        engine->BuyMany(project, 100);
        const auto bulk = Profile::ProfileData();
        ASSERT_EQ(single.size(), bulk.size());
        for (const auto& [key, value] : single) EXPECT_EQ(bulk.at(key).Decimal(), value.Decimal()) << DataName(key);
    }
}

TEST_F(BulkBuyTest, TheTileShowsWhatAPressAtTheChosenAmountWouldPay) {
    BuyButton& roads = AddProject(Data::Ремонт_дорог, "Ремонт_дорог");
    BuyButton& vodka = AddProject(Data::Водка, "Водка");
    const struct {
        BuyButton* Button;
        const char* Name;
        const char* Owned;
        const char* Money;
        int Amount;
        const char* Price;
        bool Enabled;
    } rows[] = {
        {&roads, "one: the Part's own text", "0", "400000", 1, "50k", true},
        {&roads, "ten: the next ten together", "0", "400000", 10, "\u00d710 822.9k", true},
        {&roads, "as many as the balance covers", "0", "400000", Engine::BulkMax, "\u00d76 392.3k", true},
        {&roads, "the balance exactly covers six", "0", "392300", Engine::BulkMax, "\u00d76 392.3k", true},
        {&roads, "the balance covers none: the next one", "0", "49999", Engine::BulkMax, "\u00d71 50k", false},
        {&vodka, "a hundred, five left below the limit", "95", "0", 100, nullptr, false},
        {&roads, "at the limit: Max whatever the amount", "500", "1000000000000000", 100, "Max", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Profile::SetProfileData({});
        BuyButton& button = *row.Button;
        Set(button.Data, Dec(row.Owned));
        Set(Data::Деньги, Dec(row.Money));
        Engine::SetBulkAmount(row.Amount);
        Engine::UpdateCachedIncomes();
        Engine::RefreshBuyButton(button, Decimal(1000), Decimal(1000), Get(Data::Деньги));
        if (row.Price != nullptr) {
            EXPECT_EQ(button.Price->GetText(), row.Price);
        } else {
            EXPECT_EQ(button.Price->GetText().rfind("\u00d75 ", 0), 0u) << button.Price->GetText();
        }
        EXPECT_EQ(button.GetEnabled(), row.Enabled);
    }
    // Back at one the tile shows the next unit's price again, although its count did not change.
    Profile::SetProfileData({});
    Set(Data::Деньги, Dec("400000"));
    Engine::UpdateCachedIncomes();
    Engine::SetBulkAmount(10);
    Engine::RefreshBuyButton(roads, Decimal(1000), Decimal(1000), Get(Data::Деньги));
    Engine::SetBulkAmount(1);
    Engine::RefreshBuyButton(roads, Decimal(1000), Decimal(1000), Get(Data::Деньги));
    EXPECT_EQ(roads.Price->GetText(), "50k");
}

TEST_F(BulkBuyTest, ModifierKeysPickTheAmountOfARelease) {
    const struct {
        unsigned Modifiers;
        int Chosen;
        int Amount;
    } rows[] = {
        {NoModifier, 1, 1},
        {NoModifier, 100, 100},
        {ShiftModifier, 1, 10},
        {ShiftModifier, Engine::BulkMax, 10},
        {CtrlModifier, 1, Engine::BulkMax},
        {CtrlModifier | ShiftModifier, 10, Engine::BulkMax},
    };
    for (const auto& row : rows) {
        Engine::SetBulkAmount(row.Chosen);
        EXPECT_EQ(BuyButton::PressAmount(row.Modifiers), row.Amount) << row.Modifiers << " " << row.Chosen;
    }
    // Only the three amounts of the selector are kept; anything else is one.
    for (int odd : {7, -1, 1000}) {
        Engine::SetBulkAmount(odd);
        EXPECT_EQ(Engine::BulkAmount(), 1) << odd;
    }
}

}  // namespace
}  // namespace velmora
