#pragma once
// A small game screen for the side activities and the shop: the controller with its task
// scheduler, comment line, balance and kickback labels, the action switcher with its three
// faces, the money machine's loader, the captcha panel, the video reward, the hymn's player,
// an ad manager without networks, the corporate party and the shop with its items.
#include <string>
#include <string_view>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Sprite.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {

inline constexpr std::string_view SpecialsScene = R"({
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "TaskScheduler", "components": [{"type": "TaskScheduler"}]},
    {"name": "Engine", "components": [{"type": "Engine", "TaskScheduler": "TaskScheduler", "Comment": "Comment",
      "Balance": "Balance", "RollbackTotal": ["RollbackTotal0", "RollbackTotal1"], "ActionButton": "ActionButton",
      "ChristmasTree": "ChristmasTree", "GameShop": "GameShop", "AudioPlayer": "AudioPlayer",
      "BuyMoneyMachineButton": "SelectMoneyMachine", "MoneyMachineButton": "PrintFace",
      "MoneyMachineLoader": "MoneyMachineLoader", "CaptchaPanel": "CaptchaPanel", "CaptchaResult": "CaptchaResult", "CaptchaQuestion": "CaptchaQuestion",
      "VideoAdsButton": "VideoAdsButton", "VideoAdsProgress": "VideoAdsProgress", "VideoAdsTimer": "VideoAdsTimer"}]},
    {"name": "AudioPlayer", "components": [{"type": "AudioPlayer", "Hymn": "AudioPlayer"},
      {"type": "AudioSource", "Clip": "Audio/Hymn"}]},
    {"name": "Ads", "components": [{"type": "AdManager"}, {"type": "Ads"}]},
    {"name": "Comment", "components": [{"type": "Label"}]},
    {"name": "Balance", "components": [{"type": "Label"}]},
    {"name": "RollbackTotal0", "components": [{"type": "Label"}]},
    {"name": "RollbackTotal1", "components": [{"type": "Label"}]},
    {"name": "ActionButton", "position": [0, -300], "components": [{"type": "ActionButton", "Theft": "TheftFace",
      "Buy": "BuyFace", "Print": "PrintFace"}], "children": [
      {"name": "TheftFace", "components": [{"type": "Sprite"}, {"type": "Collider", "Size": [100, 100]},
        {"type": "GameButton", "Listener": "Engine", "ListenerMethodDown": "Thief"}]},
      {"name": "BuyFace", "active": false, "components": [{"type": "Sprite"}, {"type": "Collider", "Size": [100, 100]},
        {"type": "GameButton", "Listener": "GameShop", "ListenerMethodUp": "Buy"}]},
      {"name": "PrintFace", "active": false, "components": [{"type": "Sprite"}, {"type": "Collider", "Size": [100, 100]},
        {"type": "GameButton", "Listener": "Engine", "ListenerMethodUp": "PrintMoney"}]}]},
    {"name": "MoneyMachineLoader", "components": [{"type": "Sprite", "FillAmount": 0}]},
    {"name": "CaptchaPanel", "position": [-1000, 0], "components": [{"type": "TweenPanel"}], "children": [
      {"name": "CaptchaResult", "components": [{"type": "Label", "Text": "?"}]},
      {"name": "CaptchaQuestion", "components": [{"type": "Label"}]}]},
    {"name": "VideoAdsButton", "position": [200, 300], "components": [{"type": "Sprite"},
      {"type": "Collider", "Size": [50, 50]}, {"type": "GameButton", "Listener": "Ads"}]},
    {"name": "VideoAdsProgress", "components": [{"type": "Sprite", "FillAmount": 0}]},
    {"name": "VideoAdsTimer", "components": [{"type": "Label"}]},
    {"name": "ChristmasTree", "components": [{"type": "ChristmasTree", "Engine": "Engine",
      "ChristmasTreeButton": "ChristmasTreeButton", "ChristmasTreeProgress": "ChristmasTreeProgress",
      "ChristmasTreeTimer": "ChristmasTreeTimer"}], "children": [
      {"name": "ChristmasTreeArea", "children": [
        {"name": "ChristmasTreeButton", "position": [-200, 300], "components": [{"type": "Sprite"},
          {"type": "Collider", "Size": [50, 50]},
          {"type": "GameButton", "Listener": "ChristmasTree", "ListenerMethodUp": "CreateChristmasTree"}]},
        {"name": "ChristmasTreeProgress", "components": [{"type": "Sprite", "FillAmount": 0}]},
        {"name": "ChristmasTreeTimer", "components": [{"type": "Label"}]}]}]},
    {"name": "GameShop", "components": [{"type": "GameShop", "Engine": "Engine", "AudioPlayer": "AudioPlayer",
      "ActionButton": "ActionButton", "BuyDiplomaSprite": "SelectDiploma", "BuyMoneyMachineSprite": "SelectMoneyMachine",
      "BuyVipSprite": "SelectVip", "BuyBoostSprite": "SelectBoost", "BuyMaskSprite": "SelectMask",
      "BuyDiplomaStatus": "DiplomaStatus", "BuyMoneyMachineStatus": "MoneyMachineStatus", "BuyVipStatus": "VipStatus",
      "BuyBoostStatus": "BoostStatus", "BuyMaskStatus": "MaskStatus", "BoostTimer": "BoostTimer",
      "MaskTimer": "MaskTimer", "RussianOrnament": ["Ornament0", "Ornament1"]}], "children": [
      {"name": "SelectDiploma", "position": [-200, 100], "components": [{"type": "Sprite"},
        {"type": "Collider", "Size": [50, 50]}, {"type": "GameButton", "Listener": "GameShop", "ListenerMethodUp": "SelectDiploma"}]},
      {"name": "SelectMoneyMachine", "position": [-100, 100], "components": [{"type": "Sprite"},
        {"type": "Collider", "Size": [50, 50]}, {"type": "GameButton", "Listener": "GameShop", "ListenerMethodUp": "SelectMoneyMachine"}]},
      {"name": "SelectVip", "position": [0, 100], "components": [{"type": "Sprite"},
        {"type": "Collider", "Size": [50, 50]}, {"type": "GameButton", "Listener": "GameShop", "ListenerMethodUp": "SelectVip"}]},
      {"name": "SelectBoost", "position": [100, 100], "components": [{"type": "Sprite"},
        {"type": "Collider", "Size": [50, 50]}, {"type": "GameButton", "Listener": "GameShop", "ListenerMethodUp": "SelectBoost"}]},
      {"name": "SelectMask", "position": [200, 100], "components": [{"type": "Sprite"},
        {"type": "Collider", "Size": [50, 50]}, {"type": "GameButton", "Listener": "GameShop", "ListenerMethodUp": "SelectMask"}]},
      {"name": "DiplomaStatus", "components": [{"type": "Label"}]},
      {"name": "MoneyMachineStatus", "components": [{"type": "Label"}]},
      {"name": "VipStatus", "components": [{"type": "Label"}]},
      {"name": "BoostStatus", "components": [{"type": "Label"}]},
      {"name": "MaskStatus", "components": [{"type": "Label"}]},
      {"name": "BoostTimer", "components": [{"type": "Label"}]},
      {"name": "MaskTimer", "components": [{"type": "Label"}]},
      {"name": "Ornament0", "components": [{"type": "Sprite", "SpriteName": "Default"}]},
      {"name": "Ornament1", "components": [{"type": "Sprite", "SpriteName": "Default"}]}]}
  ]})";

class SpecialsFixture : public GameFixture {
protected:
    static constexpr const char* CaptchaKey = "CaptchaKey";

    // The scene with a profile saved `secondsAgo` (entries as given), then its first frame.
    Scene& LoadSpecials(const std::vector<std::pair<Data, Decimal>>& entries = {}, int64_t secondsAgo = 0) {
        SaveProfileAgo(secondsAgo, entries);
        Load(SpecialsScene);
        Frames(1);
        return *World;
    }
    Engine& Controller() { return Get<Engine>("Engine"); }
    const std::string& LabelText(std::string_view name) { return Get<Label>(name).Text; }
    // The label's text without colour tags.
    std::string PlainText(std::string_view name) { return Label::StripTags(LabelText(name)); }
    const std::string& SpriteName(std::string_view name) { return Get<Sprite>(name).SpriteName; }
    static int64_t Now() { return TimeHelper::TimeSecondsUtc(); }
    // The gross amount of one tap, through the income cache (no bonus at noon).
    static void GrossTap(const Decimal& amount) { Engine::CachedThiefValue = amount - Decimal(1000); }
};

}  // namespace velmora::testing
