// The controller's scene fields and its operations callable by name (buttons, the host).
// Each topic adds its fields and operations here, in its own block.
#include "game/engine/Engine.hpp"

#include <charconv>

#include "game/engine/ActionButton.hpp"
#include "game/engine/AwayReport.hpp"
#include "game/engine/ReplaceQuestion.hpp"
#include "game/engine/ChristmasTree.hpp"
#include "game/engine/TaskScheduler.hpp"
#include "game/shop/GameShop.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/GameButton.hpp"
#include "game/ui/TweenPanel.hpp"
#include "platform/widgets/Anchor.hpp"
#include "platform/widgets/Camera.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/widgets/Sprite.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {
// "Max" or a whole number above zero.
int ParseBulkAmount(const std::string& text) {
    if (text == "Max") return Engine::BulkMax;
    int amount = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (ec != std::errc() || end != text.data() + text.size() || amount < 1)
        throw ArgumentError("an amount to buy is a whole number above 0 or Max, not \"" + text + "\"");
    return amount;
}
}  // namespace

void Engine::Describe(FieldTable<Engine>& f) {
    // Lifecycle.
    f.Field("TaskScheduler", &Engine::TaskScheduler);
    f.Field("GamePanel", &Engine::GamePanel);
    f.Field("ErrorPanel", &Engine::ErrorPanel);
    f.Field("Vodka", &Engine::Vodka);
    f.Field("Camera", &Engine::Camera);
    f.Field("AnchorTop", &Engine::AnchorTop);
    f.Field("AnchorCenter", &Engine::AnchorCenter);
    f.Field("AnchorBottom", &Engine::AnchorBottom);
    f.Field("SupportAddress", &Engine::SupportAddress);
    f.Field("AutosaveSeconds", &Engine::AutosaveSeconds);
    f.Field("AwayReport", &Engine::AwayReport);
    f.Field("ReplaceQuestion", &Engine::ReplaceQuestion);
    // Status display.
    f.Field("Balance", &Engine::Balance);
    f.Field("Level", &Engine::Level);
    f.Field("Total", &Engine::Total);
    f.Field("ThiefSkill", &Engine::ThiefSkill);
    f.Field("ThiefBonus", &Engine::ThiefBonus);
    f.Field("Inflation", &Engine::Inflation);
    f.Field("RollbackSkill", &Engine::RollbackSkill);
    f.Field("RollbackBonus", &Engine::RollbackBonus);
    f.Field("Corruption", &Engine::Corruption);
    f.Field("RacketSkill", &Engine::RacketSkill);
    f.Field("RacketTimer", &Engine::RacketTimer);
    f.Field("Comment", &Engine::Comment);
    f.Field("ThiefTotal", &Engine::ThiefTotal);
    f.Field("RollbackTotal", &Engine::RollbackTotal);
    f.Field("Bar", &Engine::Bar);
    f.Field("RacketButton", &Engine::RacketButton);
    f.Field("RacketProgress", &Engine::RacketProgress);
    f.Field("Pages", &Engine::Pages);
    f.Field("LineBlue", &Engine::LineBlue);
    f.Field("ActionButton", &Engine::ActionButton);
    f.Field("ChristmasTree", &Engine::ChristmasTree);
    f.Field("GameShop", &Engine::GameShop);
    f.Field("AudioPlayer", &Engine::AudioPlayer);
    // Inflation and corruption.
    f.Field("CorruptionButton", &Engine::CorruptionButton);
    // Bribe.
    f.Field("BribeButton", &Engine::BribeButton);
    f.Field("BribeTimer", &Engine::BribeTimer);
    // Forex.
    f.Field("ForexStart", &Engine::ForexStart);
    f.Field("ForexPlay", &Engine::ForexPlay);
    f.Field("ForexStop", &Engine::ForexStop);
    f.Field("ForexStartBet", &Engine::ForexStartBet);
    f.Field("ForexPlayBet", &Engine::ForexPlayBet);
    f.Field("ForexStopBet", &Engine::ForexStopBet);
    f.Field("ForexProgress", &Engine::ForexProgress);
    f.Field("ForexTimer", &Engine::ForexTimer);
    // Money machine.
    f.Field("BuyMoneyMachineButton", &Engine::BuyMoneyMachineButton);
    f.Field("MoneyMachineButton", &Engine::MoneyMachineButton);
    f.Field("MoneyMachineLoader", &Engine::MoneyMachineLoader);
    // Captcha.
    f.Field("CaptchaPanel", &Engine::CaptchaPanel);
    f.Field("CaptchaResult", &Engine::CaptchaResult);
    f.Field("CaptchaQuestion", &Engine::CaptchaQuestion);
    // Timed rewards.
    f.Field("VideoAdsButton", &Engine::VideoAdsButton);
    f.Field("VideoAdsProgress", &Engine::VideoAdsProgress);
    f.Field("VideoAdsTimer", &Engine::VideoAdsTimer);
    // Cloud.
    f.Field("SaveGame", &Engine::SaveGame);
    f.Field("LoadGame", &Engine::LoadGame);
    // Notifications.
    f.Field("NotificationsButton", &Engine::NotificationsButton);
    // Game services: the console's identifiers.
    f.Field("Gangster", &Engine::Gangster);
    f.Field("Anticorruption", &Engine::Anticorruption);
    f.Field("Trader", &Engine::Trader);
    f.Field("Gastarbeiter", &Engine::Gastarbeiter);
    f.Field("Nobleman", &Engine::Nobleman);
    f.Field("Lord", &Engine::Lord);
    f.Field("Emperor", &Engine::Emperor);
    f.Field("LeaderbordForbes", &Engine::LeaderbordForbes);
    f.Field("LeaderbordVarkosh", &Engine::LeaderbordVarkosh);
    f.Field("LeaderbordClicker", &Engine::LeaderbordClicker);
    f.Field("LeaderbordThief", &Engine::LeaderbordThief);
    f.Field("LeaderbordKickback", &Engine::LeaderbordKickback);
    f.Field("LeaderbordCharity", &Engine::LeaderbordCharity);
    f.Field("LeaderbordVip", &Engine::LeaderbordVip);
    f.Field("LeaderbordLevel", &Engine::LeaderbordLevel);
    f.Field("LeaderbordLevelVip", &Engine::LeaderbordLevelVip);
    // Cross-promotion.
    f.Field("StoreLink", &Engine::StoreLink);
    f.Field("MoreAppsLink", &Engine::MoreAppsLink);
    f.Field("SisterGameOneLink", &Engine::SisterGameOneLink);
    f.Field("SisterGameTwoLink", &Engine::SisterGameTwoLink);
}

void Engine::BindMethods(MethodTable<Engine>& m) {
    // Lifecycle.
    m.Bind("Load", &Engine::Load);
    m.Bind("Save", &Engine::Save);
    m.Bind("ExportSave", &Engine::ExportSave);
    m.Bind("ImportSave", &Engine::ImportSave);
    m.Bind("StopGame", &Engine::StopGame);
    m.Bind("DetectLanguage", [](Engine&) { Engine::DetectLanguage(); });
    m.Bind("DebugButtonDown", &Engine::DebugButtonDown);
    m.Bind("DebugButtonUp", &Engine::DebugButtonUp);
    // Status display.
    m.Bind("UpdateState", &Engine::UpdateState);
    m.Bind("ShowHint", [](Engine& e) { e.ShowHint(); });
    m.Bind("ShowRandomHint", &Engine::ShowRandomHint);
    m.Bind("ShowPage0", &Engine::ShowPage0);
    m.Bind("ShowPage1", &Engine::ShowPage1);
    m.Bind("ShowPage2", &Engine::ShowPage2);
    m.Bind("ShowPage3", &Engine::ShowPage3);
    m.Bind("ShowPage4", &Engine::ShowPage4);
    m.Bind("ShowPage5", &Engine::ShowPage5);
    m.Bind("ShowPage6", &Engine::ShowPage6);
    m.Bind("ShowPage7", &Engine::ShowPage7);
    m.Bind("SlideNext", &Engine::SlideNext);
    m.Bind("SlidePrevious", &Engine::SlidePrevious);
    // Theft.
    m.Bind("Thief", &Engine::Thief);
    // Inflation and corruption.
    m.Bind("FightCorruption", &Engine::FightCorruption);
    // Money machine.
    m.Bind("PrintMoney", &Engine::PrintMoney);
    // Captcha. CaptchaInc takes its count as text ("20").
    m.Bind("CapchaReset", &Engine::CapchaReset);
    m.Bind("CaptchaNeeded", &Engine::CaptchaNeeded);
    m.Bind("CaptchaInc", [](Engine& e, const std::string& value) {
        int count = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
        if (ec != std::errc() || end != value.data() + value.size())
            throw ArgumentError("CaptchaInc takes a whole number, not \"" + value + "\"");
        e.CaptchaInc(count);
    });
    m.Bind("ShowCaptcha", &Engine::ShowCaptcha);
    m.Bind("Captcha0", &Engine::Captcha0);
    m.Bind("Captcha1", &Engine::Captcha1);
    m.Bind("Captcha2", &Engine::Captcha2);
    m.Bind("Captcha3", &Engine::Captcha3);
    m.Bind("Captcha4", &Engine::Captcha4);
    m.Bind("Captcha5", &Engine::Captcha5);
    m.Bind("Captcha6", &Engine::Captcha6);
    m.Bind("Captcha7", &Engine::Captcha7);
    m.Bind("Captcha8", &Engine::Captcha8);
    m.Bind("Captcha9", &Engine::Captcha9);
    m.Bind("CaptchaSubmit", &Engine::CaptchaSubmit);
    m.Bind("CaptchaErase", &Engine::CaptchaErase);
    // Timed rewards.
    m.Bind("HymnListened", &Engine::HymnListened);
    m.Bind("VideoAdsReward", &Engine::VideoAdsReward);
    m.Bind("VideoAdsUpdate", &Engine::VideoAdsUpdate);
    // Notifications.
    m.Bind("EnableNotifications", &Engine::EnableNotifications);
    m.Bind("UpdateNotificationsButton", &Engine::UpdateNotificationsButton);
    // Projects.
    m.Bind("Buy", &Engine::Buy);
    // Bulk buying: "KEY 10" (or 100, or Max), and the amount a tile's press buys.
    m.Bind("BuyMany", [](Engine& e, const std::string& value) {
        const size_t space = value.rfind(' ');
        const std::optional<Data> data = space == std::string::npos ? std::nullopt : ParseData(value.substr(0, space));
        if (!data) throw ArgumentError("BuyMany takes a project and an amount, not \"" + value + "\"");
        e.BuyMany(*data, ParseBulkAmount(value.substr(space + 1)));
    });
    m.Bind("SetBulkAmount", [](Engine&, const std::string& value) { Engine::SetBulkAmount(ParseBulkAmount(value)); });
    // Racket.
    m.Bind("Racket", &Engine::Racket);
    // Bribe.
    m.Bind("Bribe", &Engine::Bribe);
    // Forex.
    m.Bind("ForexStartTrade", &Engine::ForexStartTrade);
    m.Bind("ForexContinueTrade", &Engine::ForexContinueTrade);
    m.Bind("ForexStopTrade", &Engine::ForexStopTrade);
    // Cloud.
    m.Bind("CloudStart", &Engine::CloudStart);
    m.Bind("CloudSave", &Engine::CloudSave);
    m.Bind("CloudLoad", &Engine::CloudLoad);
    // Leaderboards and achievements.
    m.Bind("ShowAchievements", &Engine::ShowAchievements);
    m.Bind("GameServicesAchievements", &Engine::GameServicesAchievements);
    m.Bind("GameServicesLeaderboard", &Engine::GameServicesLeaderboard);
    m.Bind("OpenLeaderboard", &Engine::OpenLeaderboard);
    m.Bind("ShowLeaderboardUI", &Engine::ShowLeaderboardUI);
    // Cross-promotion.
    m.Bind("OpenStore", &Engine::OpenStore);
    m.Bind("MoreApps", &Engine::MoreApps);
    m.Bind("OpenSisterGameOne", &Engine::OpenSisterGameOne);
    m.Bind("OpenSisterGameTwo", &Engine::OpenSisterGameTwo);
}

}  // namespace velmora
