#pragma once
// The local-notifications package the game schedules its reminders through: two operations,
// cancel all and send one with the app's icon after a delay. The desktop's own service is
// DesktopNotifications; RecordingNotifications keeps what it was asked (tests, and the default
// while no host installed another).
#include <string>
#include <vector>

#include "platform/Color.hpp"
#include "runtime/DateTime.hpp"

namespace velmora {

struct Notification {
    std::string Title;
    std::string Text;
    Color SmallIconColor;
    std::string SmallIcon;
    bool Silent = false;  // low urgency and no sound
};

class INotifications {
public:
    virtual ~INotifications() = default;
    // Every notification scheduled earlier by the game (in this run or an earlier one) is
    // removed; those already shown stay on the desktop.
    virtual void CancelAll() = 0;
    // `notification` is shown with the app's icon once `delay` has passed, also when the game
    // no longer runs. Returns an identifier (the game ignores it).
    virtual int SendWithAppIcon(TimeSpan delay, const Notification& notification) = 0;
};

class RecordingNotifications final : public INotifications {
public:
    struct Sent {
        TimeSpan Delay;
        Notification Note;
    };
    void CancelAll() override {
        ++Cancels;
        Pending.clear();
    }
    int SendWithAppIcon(TimeSpan delay, const Notification& notification) override {
        Pending.push_back({delay, notification});
        return ++_lastId;
    }
    std::vector<Sent> Pending;  // sent since the last CancelAll, in order
    int Cancels = 0;

private:
    int _lastId = 0;
};

// The process-wide service; a RecordingNotifications of its own unless replaced. Not owned.
INotifications& CurrentNotifications();
void SetCurrentNotifications(INotifications* notifications);  // nullptr restores the default

}  // namespace velmora
