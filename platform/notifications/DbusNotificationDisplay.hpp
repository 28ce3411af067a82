#pragma once
// The desktop's notification server (org.freedesktop.Notifications on the session bus), reached
// through libdbus: one Notify call with the title, the text and the game's icon; a silent
// notification has low urgency and asks for no sound. The text is mended where it is not UTF-8,
// and escaped for a server that reads markup; the desktop-entry hint names the game's menu entry,
// so the desktop puts the notification with the game. Each call opens its own connection to
// the address in DBUS_SESSION_BUS_ADDRESS and waits at most TimeoutMilliseconds for the answer;
// without that variable nothing is tried (libdbus would otherwise start a bus of its own).
#include <string>
#include <string_view>

#include "platform/notifications/NotificationDisplay.hpp"

namespace velmora {

class DbusNotificationDisplay final : public INotificationDisplay {
public:
    static constexpr int TimeoutMilliseconds = 2000;

    // `iconPath`: an absolute path of a PNG; the game's coin by default.
    explicit DbusNotificationDisplay(std::string iconPath = DefaultIconPath());
    bool Show(const Notification& notification) override;
    // The server's identifier of the last notification shown (0 before any).
    unsigned LastId() const { return _lastId; }

    static std::string DefaultIconPath();
    // The menu entry's id (its file name without ".desktop").
    static constexpr const char* DesktopEntry = VELMORA_APP_ID;
    // `text` with each broken UTF-8 sequence and each zero byte replaced by U+FFFD.
    static std::string MendUtf8(std::string_view text);
    // `text` with "&", "<" and ">" written as entities.
    static std::string EscapeMarkup(std::string_view text);

private:
    std::string _iconPath;
    unsigned _lastId = 0;
};

}  // namespace velmora
