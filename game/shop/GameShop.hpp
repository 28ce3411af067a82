#pragma once
// The shop screen. Tapping an item selects it: the comment line describes it and, when it can
// be taken, the action switcher turns to its Buy face; pressing Buy grants the selected item at
// once. The diploma, the money machine and VIP status are flags set to 1; the boost and the
// mask run for a fixed time from the moment they are granted. The shop only sets profile
// counters and keeps its own pictures, status lines and timers current.
#include <optional>
#include <string_view>
#include <vector>

#include "game/engine/ActionButtonState.hpp"
#include "game/engine/Script.hpp"
#include "game/shop/ShopItem.hpp"
#include "game/state/Data.hpp"

namespace velmora {

class ActionButton;
class AudioPlayer;
class Engine;
class Label;
class Sprite;
template <class T> class FieldTable;
template <class T> class MethodTable;

class GameShop : public Script {
public:
    // The comment shown after every grant.
    static constexpr std::string_view GrantComment = "%Покупка_успешна%";

    velmora::Engine* Engine = nullptr;
    velmora::AudioPlayer* AudioPlayer = nullptr;
    velmora::ActionButton* ActionButton = nullptr;
    Sprite* BuyDiplomaSprite = nullptr;
    Sprite* BuyMoneyMachineSprite = nullptr;
    Sprite* BuyVipSprite = nullptr;
    Sprite* BuyBoostSprite = nullptr;
    Sprite* BuyMaskSprite = nullptr;
    Label* BuyDiplomaStatus = nullptr;
    Label* BuyMoneyMachineStatus = nullptr;
    Label* BuyVipStatus = nullptr;
    Label* BuyBoostStatus = nullptr;
    Label* BuyMaskStatus = nullptr;
    Label* BoostTimer = nullptr;
    Label* MaskTimer = nullptr;
    // Decorations whose picture follows VIP status and the December event.
    std::vector<Sprite*> RussianOrnament;

    // The five item buttons.
    void SelectDiploma();
    void SelectMoneyMachine();
    void SelectVip();
    void SelectBoost();
    void SelectMask();
    // The Buy face: grants the item selected last; nothing before the first selection.
    void Buy();
    // Sets the item's counter (a timed item from now, never added to an earlier end), turns
    // the switcher to Print for the machine and to Theft otherwise, and ends the grant.
    void Grant(ShopItem item);
    // The end of every grant: the comment, the view, the special sound.
    void ActionSucceeded(std::string_view comment);
    // The three permanent items and the ornaments. A flag counts as owned only at exactly 1.
    void UpdateView();
    // The timed items, every status refresh: active up to and including their end second.
    void UpdateBoostTimer();
    void UpdateMaskTimer();

    // The view once, before the first frame (every controller has loaded the profile by then).
    void Start() override;
    static void Describe(FieldTable<GameShop>& f);
    static void BindMethods(MethodTable<GameShop>& m);

private:
    void SelectPermanent(ShopItem item, std::string_view comment, Data flag);
    void SelectTimed(ShopItem item, Data end, std::string_view availableComment, std::string_view activeComment);
    void Switch(ActionButtonState state);
    void ShowComment(std::string_view comment);
    static void UpdateTimer(Data end, Sprite* sprite, const char* active, const char* inactive, Label* status,
                            Label* timer);

    std::optional<ShopItem> _item;  // the item selected last; kept once set
};

}  // namespace velmora
