// Local notifications: reminders scheduled when the game goes to the background.
#include "game/engine/Engine.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {

// The button's picture lands with the notifications.
void Engine::UpdateNotificationsButton() {}

// The racket, bribe and return reminders land with the notifications.
void Engine::SchuduleNotifications() {
    CancelAllNotifications();
    DebugLog::Log("Notifications: none scheduled yet");
}

// The device's notifications land with the notifications.
void Engine::CancelAllNotifications() {}

}  // namespace velmora
