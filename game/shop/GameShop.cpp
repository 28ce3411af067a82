#include "game/shop/GameShop.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "game/economy/Extensions.hpp"
#include "game/engine/ActionButton.hpp"
#include "game/engine/ChristmasTree.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/widgets/Sprite.hpp"
#include "runtime/DateTime.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

// Localization keys rather than display text; SetStatus hands them to SetLocalizedText.
constexpr const char* Bought = "%Куплено%";
constexpr const char* ToBuy = "%Купить%";

// The longest span a time-span text can hold, in whole seconds.
const Decimal LongestSpanSeconds(std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerSecond);

Decimal Now() { return Decimal(TimeHelper::TimeSecondsUtc()); }

void SetSprite(Sprite* sprite, const char* name) {
    if (sprite != nullptr) sprite->SpriteName = name;
}

void SetStatus(Label* label, const char* key) {
    if (label != nullptr) Extensions::SetLocalizedText(*label, key);
}

// The time left before `end` in the time-span form (7.00:00:00, 23:59:59, 00:00:00). An end
// stored far ahead (a damaged profile) shows the longest span instead of failing.
std::string Remaining(const Decimal& end) {
    Decimal left;
    try {
        // An end already past gives a negative difference, raised here to zero. With 90 seconds to
        // go the result is 00:01:30.
        left = Decimal::Max(Decimal::Zero, end - Now());
    } catch (const OverflowError&) {
        left = LongestSpanSeconds;
    }
    // The second limit is for an end that subtracts without overflow but is still longer than a
    // time span can hold; without it the conversion would go out of range.
    return TimeSpan::FromSeconds(Decimal::Min(left, LongestSpanSeconds).ToInt64()).ToString();
}

}  // namespace

void GameShop::Start() { UpdateView(); }

void GameShop::ShowComment(std::string_view comment) {
    if (Engine != nullptr) Engine->ShowComment(comment);
}

void GameShop::Switch(ActionButtonState state) {
    if (ActionButton != nullptr) ActionButton->Switch(state);
}

void GameShop::SelectPermanent(ShopItem item, std::string_view comment, Data flag) {
    _item = item;
    ShowComment(comment);
    // Buy is offered only while the flag is exactly 0. For an owned item just the comment changes
    // and the switcher keeps its face.
    if (Profile::Get(flag) == Decimal::Zero) Switch(ActionButtonState::Buy);
}

void GameShop::SelectTimed(ShopItem item, Data end, std::string_view availableComment, std::string_view activeComment) {
    _item = item;
    // Available once now is past the end; a counter never set (0) is available at once.
    const bool available = Now() > Profile::Get(end);
    ShowComment(available ? availableComment : activeComment);
    if (available) Switch(ActionButtonState::Buy);
    else if (ActionButton != nullptr && ActionButton->State == ActionButtonState::Buy) Switch(ActionButtonState::Theft);
}

void GameShop::SelectDiploma() { SelectPermanent(ShopItem::Diploma, "%Диплом_ФМЮА1%", Data::Диплом_ФМЮА); }

void GameShop::SelectMoneyMachine() {
    _item = ShopItem::MoneyMachine;
    ShowComment("%Денежный_печатный_станок1%");
    if (Profile::Get(Data::Денежный_печатный_станок) == Decimal::Zero) {
        Switch(ActionButtonState::Buy);
        // Without this return the toggle below would turn the Buy face just set into Theft.
        return;
    }
    // The owned machine: the item toggles the switcher between theft and printing.
    if (ActionButton == nullptr) return;
    // Anything other than Theft leads to Theft. If another item has left the switcher on Buy, the
    // first tap on the owned machine gives Theft and the second gives Print.
    Switch(ActionButton->State == ActionButtonState::Theft ? ActionButtonState::Print : ActionButtonState::Theft);
}

void GameShop::SelectVip() { SelectPermanent(ShopItem::Vip, "%VIP1%", Data::VIP); }

void GameShop::SelectBoost() { SelectTimed(ShopItem::Boost, Data::Boost, "%Оффшор1%", "%Оффшор2%"); }

void GameShop::SelectMask() { SelectTimed(ShopItem::Mask, Data::Mask, "%Маска1%", "%Маска2%"); }

void GameShop::Buy() {
    if (_item) Grant(*_item);
}

void GameShop::Grant(ShopItem item) {
    switch (item) {
        case ShopItem::Diploma: Profile::Set(Data::Диплом_ФМЮА, Decimal::One); break;
        case ShopItem::MoneyMachine: Profile::Set(Data::Денежный_печатный_станок, Decimal::One); break;
        case ShopItem::Vip: Profile::Set(Data::VIP, Decimal::One); break;
        // Before "::" only types and namespaces are looked up, so Engine here means the class
        // although the member pointer has the same name. The new end replaces the stored one:
        // granted at 1000, a length of 60 would give 1060.
        case ShopItem::Boost: Profile::Set(Data::Boost, Now() + Decimal(Engine::BoostSeconds)); break;
        case ShopItem::Mask: Profile::Set(Data::Mask, Now() + Decimal(Engine::MaskSeconds)); break;
    }
    // _item stays set after the grant, so it is the switcher leaving its Buy face that closes the
    // offer.
    Switch(item == ShopItem::MoneyMachine ? ActionButtonState::Print : ActionButtonState::Theft);
    ActionSucceeded(GrantComment);
}

void GameShop::ActionSucceeded(std::string_view comment) {
    ShowComment(comment);
    // Needs the counter to be stored already, as the view is drawn from the profile. A granted
    // boost or mask changes its picture only at the next timer update.
    UpdateView();
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
}

void GameShop::UpdateView() {
    const bool diploma = Profile::Get(Data::Диплом_ФМЮА) == Decimal::One;
    SetSprite(BuyDiplomaSprite, diploma ? "Diploma" : "DiplomaInactive");
    SetStatus(BuyDiplomaStatus, diploma ? Bought : ToBuy);
    const bool machine = Profile::Get(Data::Денежный_печатный_станок) == Decimal::One;
    SetSprite(BuyMoneyMachineSprite, machine ? "MoneyMachine" : "MoneyMachineInactive");
    SetStatus(BuyMoneyMachineStatus, machine ? Bought : ToBuy);
    const bool vip = Profile::Get(Data::VIP) == Decimal::One;
    SetSprite(BuyVipSprite, vip ? "Vip" : "VipInactive");
    SetStatus(BuyVipStatus, vip ? Bought : ToBuy);
    // The event comes before VIP status: during it a VIP player also sees "ChristmasTree", and
    // outside it "Special". The choice is made anew at each call, so the start or end of the event
    // shows at the next UpdateView.
    const char* ornament = ChristmasTree::ChristmasTreeEvent() ? "ChristmasTree" : vip ? "Special" : "Default";
    for (Sprite* sprite : RussianOrnament) SetSprite(sprite, ornament);
}

// Shared by the boost and the mask, which differ only in counter, pictures and labels. The profile
// is read once, so the test and the time shown use the same end.
void GameShop::UpdateTimer(Data end, Sprite* sprite, const char* active, const char* inactive, Label* status,
                           Label* timer) {
    const Decimal until = Profile::Get(end);
    if (Now() <= until) {
        SetSprite(sprite, active);
        SetStatus(status, Bought);
        if (timer != nullptr) Extensions::SetText(*timer, Remaining(until));
    } else {
        SetSprite(sprite, inactive);
        SetStatus(status, ToBuy);
        // Emptied so that the last countdown text does not stay on screen after the item has run
        // out.
        if (timer != nullptr) Extensions::SetText(*timer, "");
    }
}

void GameShop::UpdateBoostTimer() { UpdateTimer(Data::Boost, BuyBoostSprite, "Boost", "BoostInactive", BuyBoostStatus, BoostTimer); }

void GameShop::UpdateMaskTimer() { UpdateTimer(Data::Mask, BuyMaskSprite, "Mask", "MaskInactive", BuyMaskStatus, MaskTimer); }

// Each text is the name a pointer is registered under, separate from the C++ member name; renaming
// a member does not change it.
void GameShop::Describe(FieldTable<GameShop>& f) {
    f.Field("Engine", &GameShop::Engine);
    f.Field("AudioPlayer", &GameShop::AudioPlayer);
    f.Field("ActionButton", &GameShop::ActionButton);
    f.Field("BuyDiplomaSprite", &GameShop::BuyDiplomaSprite);
    f.Field("BuyMoneyMachineSprite", &GameShop::BuyMoneyMachineSprite);
    f.Field("BuyVipSprite", &GameShop::BuyVipSprite);
    f.Field("BuyBoostSprite", &GameShop::BuyBoostSprite);
    f.Field("BuyMaskSprite", &GameShop::BuyMaskSprite);
    f.Field("BuyDiplomaStatus", &GameShop::BuyDiplomaStatus);
    f.Field("BuyMoneyMachineStatus", &GameShop::BuyMoneyMachineStatus);
    f.Field("BuyVipStatus", &GameShop::BuyVipStatus);
    f.Field("BuyBoostStatus", &GameShop::BuyBoostStatus);
    f.Field("BuyMaskStatus", &GameShop::BuyMaskStatus);
    f.Field("BoostTimer", &GameShop::BoostTimer);
    f.Field("MaskTimer", &GameShop::MaskTimer);
    f.Field("RussianOrnament", &GameShop::RussianOrnament);
}

// The methods listed take no arguments. Grant is not among them, so by name a grant is reached
// through Buy and the stored selection.
void GameShop::BindMethods(MethodTable<GameShop>& m) {
    m.Bind("SelectDiploma", &GameShop::SelectDiploma);
    m.Bind("SelectMoneyMachine", &GameShop::SelectMoneyMachine);
    m.Bind("SelectVip", &GameShop::SelectVip);
    m.Bind("SelectBoost", &GameShop::SelectBoost);
    m.Bind("SelectMask", &GameShop::SelectMask);
    m.Bind("Buy", &GameShop::Buy);
    m.Bind("UpdateView", &GameShop::UpdateView);
    m.Bind("UpdateBoostTimer", &GameShop::UpdateBoostTimer);
    m.Bind("UpdateMaskTimer", &GameShop::UpdateMaskTimer);
}

}  // namespace velmora
