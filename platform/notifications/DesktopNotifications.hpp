#pragma once
// The desktop's local-notifications service. While the game runs (also minimised or without
// focus) the host calls ShowDue on every turn of its loop, and each reminder is put on the
// desktop by the game at its moment. When the game quits, HandOver gives what is still pending
// to the user's service manager as one-shot timers, each under a unit name of ours
// ("velmora-reminder-" and 16 hex digits) that runs the game's own --show-notification mode;
// where no service manager takes them, they are dropped with one log line. The pending set and
// the units handed over are kept in a file of the data folder, so CancelAll at the next start
// stops exactly the timers an earlier run left.
#include <string>
#include <string_view>
#include <vector>

#include "platform/notifications/NotificationDisplay.hpp"
#include "platform/Notifications.hpp"
#include "platform/notifications/UserTimers.hpp"

namespace velmora {

class DesktopNotifications final : public INotifications {
public:
    struct Entry {
        int Id = 0;
        DateTime Due;  // UTC
        Notification Note;
        std::string Unit;  // set once handed over
    };

    // `showCommand`: the program and first arguments that show one notification; HandOver adds
    // "--title T --text X" and "--silent" when silent. `stateFile`: where the pending set is
    // kept ("Notifications.json" in the data folder by default).
    DesktopNotifications(INotificationDisplay& display, IUserTimers& timers, std::vector<std::string> showCommand,
                         std::string stateFile = DefaultStateFile());

    void CancelAll() override;
    // A delay of zero or less shows it at the next ShowDue.
    int SendWithAppIcon(TimeSpan delay, const Notification& notification) override;

    // Shows, in the order they fall due, the pending notifications whose moment has come.
    void ShowDue();
    // The game quits: every pending notification to the service manager (see the top).
    void HandOver();

    const std::vector<Entry>& Pending() const { return _pending; }
    // Shown by ShowDue in this run, oldest first (the last ShownKept).
    const std::vector<Entry>& Shown() const { return _shown; }

    static constexpr size_t ShownKept = 100;
    static std::string DefaultStateFile();
    // This program (/proc/self/exe) and "--show-notification": what the timers run.
    static std::vector<std::string> OwnShowCommand();
    // "velmora-reminder-" and 16 lower-case hex digits: the only unit names CancelAll stops.
    static bool IsOurUnit(const std::string& unit);
    // The units named in the text of a state file that are ours; anything else in it is
    // logged and left alone.
    static std::vector<std::string> UnitsInState(std::string_view text, const std::string& fileName);
    // The arguments of the --show-notification mode, back into a notification: title, text and
    // silent flag; false on anything else.
    static bool ParseShowArguments(const std::vector<std::string>& args, Notification& notification);

private:
    void Save() const;
    // The units an earlier run (or this one) handed over, read back from the state file.
    std::vector<std::string> HandedOverUnits() const;

    INotificationDisplay& _display;
    IUserTimers& _timers;
    std::vector<std::string> _showCommand;
    std::string _stateFile;
    std::vector<Entry> _pending;
    std::vector<std::string> _unstopped;  // handed over earlier; the last cancel found no manager
    std::vector<Entry> _shown;
    int _lastId = 0;
};

}  // namespace velmora
