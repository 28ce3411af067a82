// The shop: what each selection says and does to the action switcher, what a grant sets, and
// the pictures, status lines and timers of the five items.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/engine/ActionButton.hpp"
#include "game/engine/ChristmasTree.hpp"
#include "game/engine/Engine.hpp"
#include "game/shop/GameShop.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/GameButton.hpp"
#include "tests/game/engine/SpecialsFixture.hpp"

namespace velmora::testing {
namespace {

using State = ActionButtonState;

class GameShopTest : public SpecialsFixture {
protected:
    GameShop& Shop() { return Get<GameShop>("GameShop"); }
    ActionButton& Switcher() { return Get<ActionButton>("ActionButton"); }
    std::string Status(std::string_view name) { return LabelText(name); }
};

TEST_F(GameShopTest, EachSelectionShowsItsCommentAndTurnsTheSwitcherByItsRule) {
    using Select = void (GameShop::*)();
    struct Row {
        const char* name;
        Select select;
        Data key;
        int64_t value;  // for the timed items: seconds from now to the end
        State before, after;
        const char* comment;
    };
    const Row rows[] = {
        {"diploma not owned", &GameShop::SelectDiploma, Data::Диплом_ФМЮА, 0, State::Theft, State::Buy, "%Диплом_ФМЮА1%"},
        {"diploma owned", &GameShop::SelectDiploma, Data::Диплом_ФМЮА, 1, State::Buy, State::Buy, "%Диплом_ФМЮА1%"},
        {"diploma owned, theft", &GameShop::SelectDiploma, Data::Диплом_ФМЮА, 1, State::Theft, State::Theft, "%Диплом_ФМЮА1%"},
        {"vip not owned", &GameShop::SelectVip, Data::VIP, 0, State::Print, State::Buy, "%VIP1%"},
        {"vip owned", &GameShop::SelectVip, Data::VIP, 1, State::Print, State::Print, "%VIP1%"},
        {"vip at 2", &GameShop::SelectVip, Data::VIP, 2, State::Theft, State::Theft, "%VIP1%"},
        {"machine not owned", &GameShop::SelectMoneyMachine, Data::Денежный_печатный_станок, 0, State::Print, State::Buy,
         "%Денежный_печатный_станок1%"},
        {"machine owned, theft", &GameShop::SelectMoneyMachine, Data::Денежный_печатный_станок, 1, State::Theft,
         State::Print, "%Денежный_печатный_станок1%"},
        {"machine owned, print", &GameShop::SelectMoneyMachine, Data::Денежный_печатный_станок, 1, State::Print,
         State::Theft, "%Денежный_печатный_станок1%"},
        {"machine owned, buy", &GameShop::SelectMoneyMachine, Data::Денежный_печатный_станок, 1, State::Buy,
         State::Theft, "%Денежный_печатный_станок1%"},
        {"boost ran out", &GameShop::SelectBoost, Data::Boost, -1, State::Theft, State::Buy, "%Оффшор1%"},
        {"boost ends now", &GameShop::SelectBoost, Data::Boost, 0, State::Buy, State::Theft, "%Оффшор2%"},
        {"boost running", &GameShop::SelectBoost, Data::Boost, 100, State::Print, State::Print, "%Оффшор2%"},
        {"mask never bought", &GameShop::SelectMask, Data::Mask, -Now(), State::Print, State::Buy, "%Маска1%"},
        {"mask running", &GameShop::SelectMask, Data::Mask, 10, State::Buy, State::Theft, "%Маска2%"},
        {"mask running, theft", &GameShop::SelectMask, Data::Mask, 10, State::Theft, State::Theft, "%Маска2%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadSpecials();
        const bool timed = row.key == Data::Boost || row.key == Data::Mask;
        Profile::Set(row.key, timed ? Now() + row.value : row.value);
        Switcher().Switch(row.before);
        (Shop().*row.select)();
        EXPECT_EQ(PlainText("Comment"), Text(row.comment));
        EXPECT_EQ(Switcher().State, row.after);
        EXPECT_EQ(World->Find("BuyFace")->ActiveSelf(), row.after == State::Buy);
    }
}

TEST_F(GameShopTest, BuyGrantsTheSelectedItemAndEndsLikeEveryGrant) {
    struct Row {
        void (GameShop::*select)();
        Data key;
        int64_t fromNow;  // the counter: now + this, or 1 for a flag
        State after;
        const char* sprite;
        const char* spriteName;
    };
    const Row rows[] = {
        {&GameShop::SelectDiploma, Data::Диплом_ФМЮА, 0, State::Theft, "SelectDiploma", "Diploma"},
        {&GameShop::SelectMoneyMachine, Data::Денежный_печатный_станок, 0, State::Print, "SelectMoneyMachine", "MoneyMachine"},
        {&GameShop::SelectVip, Data::VIP, 0, State::Theft, "SelectVip", "Vip"},
        {&GameShop::SelectBoost, Data::Boost, Engine::BoostSeconds, State::Theft, "SelectBoost", "BoostInactive"},
        {&GameShop::SelectMask, Data::Mask, Engine::MaskSeconds, State::Theft, "SelectMask", "MaskInactive"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spriteName);
        LoadSpecials();
        (Shop().*row.select)();
        ASSERT_EQ(Switcher().State, State::Buy);
        Shop().Buy();
        EXPECT_EQ(Profile::Get(row.key), row.fromNow == 0 ? Decimal::One : Decimal(Now() + row.fromNow));
        EXPECT_EQ(Switcher().State, row.after);
        EXPECT_EQ(Profile::Get(Data::Последнее_действие), static_cast<int>(row.after));
        EXPECT_EQ(PlainText("Comment"), Text(GameShop::GrantComment));
        EXPECT_EQ(Audio.PlayedEffects.back().Name, "Audio/Special");
        // The view follows the flags at once; the timed pictures wait for the next refresh.
        EXPECT_EQ(SpriteName(row.sprite), row.spriteName);
    }
}

TEST_F(GameShopTest, BuyWithoutASelectionDoesNothingAndARepeatedGrantChangesOnlyTheSwitcher) {
    LoadSpecials({{Data::Диплом_ФМЮА, 1}});
    Shop().Buy();
    EXPECT_TRUE(Audio.PlayedEffects.empty());
    EXPECT_EQ(Switcher().State, State::Theft);
    // The switcher still shows Buy from the VIP; the owned diploma is selected and granted again.
    Shop().SelectVip();
    Shop().SelectDiploma();
    ASSERT_EQ(Switcher().State, State::Buy);
    Shop().Buy();
    EXPECT_EQ(Profile::Get(Data::Диплом_ФМЮА), 1);
    EXPECT_EQ(Profile::Get(Data::VIP), 0);
    EXPECT_EQ(Switcher().State, State::Theft);
    EXPECT_EQ(PlainText("Comment"), Text(GameShop::GrantComment));
    EXPECT_EQ(Audio.PlayedEffects.size(), 1u);
}

TEST_F(GameShopTest, ATimedItemRunsFromItsGrantAndIsActiveUpToItsLastSecond) {
    LoadSpecials();
    // A mask with 10 s left is replaced, not extended.
    Profile::Set(Data::Mask, Now() + 10);
    Shop().SelectMask();
    Shop().Grant(ShopItem::Mask);
    EXPECT_EQ(Profile::Get(Data::Mask), Now() + 86400);

    const DateTime granted = Clock.UtcNow();
    const int64_t t = Now();
    Shop().Grant(ShopItem::Boost);
    struct Row {
        int64_t after;
        const char* sprite;
        const char* status;
        const char* timer;
        const char* selection;
    };
    const Row rows[] = {
        {0, "Boost", "%Куплено%", "7.00:00:00", "%Оффшор2%"},
        {1, "Boost", "%Куплено%", "6.23:59:59", "%Оффшор2%"},
        {518401, "Boost", "%Куплено%", "23:59:59", "%Оффшор2%"},
        {604800, "Boost", "%Куплено%", "00:00:00", "%Оффшор2%"},
        {604801, "BoostInactive", "%Купить%", "", "%Оффшор1%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        Clock.SetUtc(granted + TimeSpan::FromSeconds(row.after));
        Shop().UpdateBoostTimer();
        EXPECT_EQ(Profile::Get(Data::Boost), t + 604800);
        EXPECT_EQ(SpriteName("SelectBoost"), row.sprite);
        EXPECT_EQ(Status("BoostStatus"), Text(row.status));
        EXPECT_EQ(LabelText("BoostTimer"), row.timer);
        Shop().SelectBoost();
        EXPECT_EQ(PlainText("Comment"), Text(row.selection));
    }
    // The mask's timer the same way, by the status refresh.
    Clock.SetUtc(granted + TimeSpan::FromSeconds(1));
    Controller().UpdateState();
    EXPECT_EQ(SpriteName("SelectMask"), "Mask");
    EXPECT_EQ(Status("MaskStatus"), Text("%Куплено%"));
    EXPECT_EQ(LabelText("MaskTimer"), "23:59:59");
}

TEST_F(GameShopTest, TheViewShowsOwnedFlagsAtExactlyOneAndTheOrnamentsFollowVipAndDecember) {
    struct Row {
        const char* name;
        int diploma, machine, vip;
        int month;
        const char* diplomaSprite;
        const char* machineSprite;
        const char* vipSprite;
        const char* ornament;
    };
    const Row rows[] = {
        {"fresh", 0, 0, 0, 6, "DiplomaInactive", "MoneyMachineInactive", "VipInactive", "Default"},
        {"fresh in December", 0, 0, 0, 12, "DiplomaInactive", "MoneyMachineInactive", "VipInactive", "ChristmasTree"},
        {"all owned", 1, 1, 1, 6, "Diploma", "MoneyMachine", "Vip", "Special"},
        {"vip in December", 0, 0, 1, 12, "DiplomaInactive", "MoneyMachineInactive", "Vip", "ChristmasTree"},
        {"flags at 2", 2, 2, 2, 6, "DiplomaInactive", "MoneyMachineInactive", "VipInactive", "Default"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clock.SetUtc(DateTime(2026, row.month, 10, 12, 0, 0));
        LoadSpecials({{Data::Диплом_ФМЮА, row.diploma}, {Data::Денежный_печатный_станок, row.machine}, {Data::VIP, row.vip}});
        EXPECT_EQ(SpriteName("SelectDiploma"), row.diplomaSprite);
        EXPECT_EQ(SpriteName("SelectMoneyMachine"), row.machineSprite);
        EXPECT_EQ(SpriteName("SelectVip"), row.vipSprite);
        EXPECT_EQ(Status("DiplomaStatus"), Text(row.diploma == 1 ? "%Куплено%" : "%Купить%"));
        EXPECT_EQ(Status("MoneyMachineStatus"), Text(row.machine == 1 ? "%Куплено%" : "%Купить%"));
        EXPECT_EQ(Status("VipStatus"), Text(row.vip == 1 ? "%Куплено%" : "%Купить%"));
        EXPECT_EQ(SpriteName("Ornament0"), row.ornament);
        EXPECT_EQ(SpriteName("Ornament1"), row.ornament);
        // A fresh profile shows both timed items inactive too.
        EXPECT_EQ(SpriteName("SelectBoost"), "BoostInactive");
        EXPECT_EQ(SpriteName("SelectMask"), "MaskInactive");
        EXPECT_EQ(Status("BoostStatus"), Text("%Купить%"));
        EXPECT_EQ(Status("MaskStatus"), Text("%Купить%"));
    }
}

// An end stored far ahead (a damaged profile) shows the longest span, 2^63 - 1 ticks in whole
// seconds, instead of failing.
TEST_F(GameShopTest, ATimedEndStoredFarAheadShowsTheLongestSpanInsteadOfFailing) {
    struct Row {
        Data key;
        std::function<void()> update;
        const char* timer;
        const char* sprite;  // the item's picture, nullptr for none
        const char* active;  // what it shows while the item runs
        const char* button;  // the button that must stay off, nullptr for none
    };
    const Row rows[] = {
        {Data::Boost, [this] { Shop().UpdateBoostTimer(); }, "BoostTimer", "SelectBoost", "Boost", nullptr},
        {Data::Mask, [this] { Shop().UpdateMaskTimer(); }, "MaskTimer", "SelectMask", "Mask", nullptr},
        {Data::ChristmasTree, [this] { Get<ChristmasTree>("ChristmasTree").UpdateChristmasTree(); },
         "ChristmasTreeTimer", nullptr, nullptr, "ChristmasTreeButton"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.timer);
        LoadSpecials({{row.key, Decimal::MaxValue}});
        EXPECT_NO_THROW(row.update());
        EXPECT_EQ(LabelText(row.timer), "10675199.02:48:05");
        if (row.sprite != nullptr) {
            EXPECT_EQ(SpriteName(row.sprite), row.active);
        }
        if (row.button != nullptr) {
            EXPECT_FALSE(Get<GameButton>(row.button).GetEnabled());
        }
    }
}

}  // namespace
}  // namespace velmora::testing
