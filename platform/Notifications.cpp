/*
 * Hands out the installed notification service, or one shared recorder built on first use, through
 * a plain pointer.
 */
#include "platform/Notifications.hpp"

namespace velmora {

namespace {

INotifications* current = nullptr;

}  // namespace

INotifications& CurrentNotifications() {
    static RecordingNotifications fallback;
    return current != nullptr ? *current : fallback;
}

void SetCurrentNotifications(INotifications* notifications) { current = notifications; }

}  // namespace velmora
