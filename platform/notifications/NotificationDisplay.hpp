#pragma once
// What puts one notification on the desktop at once: the desktop's notification server
// (DbusNotificationDisplay) or a recorder for tests and the scripted host.
#include <vector>

#include "platform/Notifications.hpp"

namespace velmora {

class INotificationDisplay {
public:
    virtual ~INotificationDisplay() = default;
    // False (with a debug-log line saying why) when it could not be shown.
    virtual bool Show(const Notification& notification) = 0;
};

class RecordingNotificationDisplay final : public INotificationDisplay {
public:
    bool Show(const Notification& notification) override {
        Shown.push_back(notification);
        return true;
    }
    std::vector<Notification> Shown;
};

}  // namespace velmora
