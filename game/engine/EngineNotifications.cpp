// Local notifications: the racket, bribe and return reminders scheduled when the game goes to
// the background, and the button that switches them off and on.
#include <exception>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"
#include "platform/Notifications.hpp"
#include "platform/widgets/Sprite.hpp"

namespace velmora {

namespace {

bool Disabled() { return Profile::Get(Data::DisableNotifications) == Decimal::One; }

// A reminder `remaining` seconds ahead. A remaining time beyond any real wait comes from a
// damaged time stamp: that one reminder is logged and skipped.
void SendAhead(std::string_view key, Decimal remaining) {
    if (remaining > Decimal(Engine::LongestNotificationDelay)) {
        DebugLog::Warning("Notifications: " + std::string(key) + " is " + remaining.ToString() + " s ahead; not sent");
        return;
    }
    Engine::SendNotification(key, TimeSpan::FromSeconds(remaining.ToInt64()));
}

}  // namespace

void Engine::EnableNotifications() {
    Profile::Set(Data::DisableNotifications, Profile::Get(Data::DisableNotifications) == Decimal::Zero ? Decimal::One : Decimal::Zero);
    UpdateNotificationsButton();
}

void Engine::UpdateNotificationsButton() {
    // The picture shows what pressing the button will bring.
    if (NotificationsButton != nullptr) NotificationsButton->SpriteName = Disabled() ? "NotificationsOn" : "NotificationsOff";
}

void Engine::SchuduleNotifications() {
    const int64_t now = TimeHelper::TimeSecondsUtc();
    CancelAllNotifications();
    if (Disabled()) {
        DebugLog::Log("Notifications: switched off, none scheduled");
        return;
    }
    // The time stamps are read whole; one that is damaged loses only its own reminder.
    try {
        const Decimal remaining = Decimal(Profile::Get(Data::Рэкет).ToInt64()) + Decimal(CalcRacketTimeout()) - Decimal(now);
        if (remaining > Decimal::Zero) SendAhead("%RacketNotification%", remaining);
    } catch (const std::exception& e) {
        DebugLog::Warning(std::string("Notifications: the racket time stamp cannot be read: ") + e.what());
    }
    if (Profile::Get(Data::Взятка_предложена) == Decimal::One) {
        try {
            const Decimal remaining = Decimal(Profile::Get(Data::Время_взятки).ToInt64()) - Decimal(now);
            if (remaining > Decimal::Zero) SendAhead("%BribeNotification%", remaining);
        } catch (const std::exception& e) {
            DebugLog::Warning(std::string("Notifications: the bribe time stamp cannot be read: ") + e.what());
        }
    }
    SendNotification("%ReturnNotification%", TimeSpan::FromSeconds(ReturnNotificationSeconds));
    DebugLog::Log("Notifications: scheduled");
}

void Engine::SendNotification(std::string_view message, TimeSpan delay) {
    if (static_cast<int64_t>(delay.TotalSeconds()) <= 0) return;
    const DateTime fire = CurrentClock().LocalNow() + delay;
    Notification notification;
    notification.Title = "Velmora";
    notification.Text = CurrentLocalization().Get(message);
    notification.SmallIconColor = NotificationColor;
    notification.SmallIcon = "clock";
    notification.Silent = fire.Hour() < 9 || fire.Hour() > 21;
    CurrentNotifications().SendWithAppIcon(delay, notification);
}

void Engine::CancelAllNotifications() { CurrentNotifications().CancelAll(); }

}  // namespace velmora
