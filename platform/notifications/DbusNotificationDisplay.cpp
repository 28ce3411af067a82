#include "platform/notifications/DbusNotificationDisplay.hpp"

#include <dbus/dbus.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/AssetsFolder.hpp"
#include "platform/DebugLog.hpp"
#include "platform/SystemServices.hpp"
#include "runtime/Utf8.hpp"

namespace velmora {

namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* Path = "/org/freedesktop/Notifications";

}  // namespace

// libdbus aborts the process on text that is not UTF-8, and a string may not hold a zero byte:
// each broken sequence (its longest well-formed start) and each zero become U+FFFD, the rest stays.
std::string DbusNotificationDisplay::MendUtf8(std::string_view text) { return velmora::MendUtf8(text); }

// For a server that reads the body as markup: what it would take for a tag or an entity shows as written.
std::string DbusNotificationDisplay::EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

namespace {

struct ConnectionCloser {
    void operator()(DBusConnection* c) const {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};

bool AppendString(DBusMessageIter& iter, const std::string& text) {
    const std::string valid = DbusNotificationDisplay::MendUtf8(text);
    const char* value = valid.c_str();
    return dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &value);
}

// One "name": variant entry of the hints dictionary.
template <class T> bool AppendHint(DBusMessageIter& dict, const char* name, int type, const char* signature, T value) {
    DBusMessageIter entry, variant;
    return dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
           dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name) &&
           dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant) &&
           dbus_message_iter_append_basic(&variant, type, &value) && dbus_message_iter_close_container(&entry, &variant) &&
           dbus_message_iter_close_container(&dict, &entry);
}

bool BuildNotify(DBusMessage* message, const Notification& n, const std::string& iconPath, bool markup) {
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(message, &args);
    const dbus_uint32_t replaces = 0;
    const dbus_int32_t expire = -1;  // the server's default
    const unsigned char urgency = n.Silent ? 0 : 1;  // low : normal
    const dbus_bool_t suppressSound = TRUE;
    bool ok = AppendString(args, "Velmora") && dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              AppendString(args, "file://" + SystemServices::PercentEncode(iconPath, "/")) && AppendString(args, n.Title) &&
              AppendString(args, markup ? DbusNotificationDisplay::EscapeMarkup(DbusNotificationDisplay::MendUtf8(n.Text)) : n.Text) &&
              dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
              dbus_message_iter_close_container(&args, &actions) &&
              dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    if (!ok) return false;
    const std::string image = DbusNotificationDisplay::MendUtf8(iconPath);
    ok = AppendHint(hints, "urgency", DBUS_TYPE_BYTE, "y", urgency) &&
         AppendHint(hints, "image-path", DBUS_TYPE_STRING, "s", image.c_str()) &&
         AppendHint(hints, "desktop-entry", DBUS_TYPE_STRING, "s", DbusNotificationDisplay::DesktopEntry) &&
         (!n.Silent || AppendHint(hints, "suppress-sound", DBUS_TYPE_BOOLEAN, "b", suppressSound));
    return ok && dbus_message_iter_close_container(&args, &hints) &&
           dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
}

// Whether the server reads the body as markup (it says so among its capabilities). A server that
// does not answer the question is taken to show plain text.
bool SpeaksMarkup(DBusConnection* connection) {
    std::unique_ptr<DBusMessage, MessageUnref> call(dbus_message_new_method_call(Service, Path, Service, "GetCapabilities"));
    if (!call) return false;
    DBusError error;
    dbus_error_init(&error);
    std::unique_ptr<DBusMessage, MessageUnref> reply(dbus_connection_send_with_reply_and_block(
        connection, call.get(), DbusNotificationDisplay::TimeoutMilliseconds, &error));
    if (!reply) {
        DebugLog::Warning(std::string("The notification server gave no capabilities") + (dbus_error_is_set(&error) ? std::string(": ") + error.message : ""));
        dbus_error_free(&error);
        return false;
    }
    DBusMessageIter args, list;
    if (!dbus_message_iter_init(reply.get(), &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY ||
        dbus_message_iter_get_element_type(&args) != DBUS_TYPE_STRING)
        return false;
    dbus_message_iter_recurse(&args, &list);
    for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING; dbus_message_iter_next(&list)) {
        const char* capability = nullptr;
        dbus_message_iter_get_basic(&list, &capability);
        if (capability != nullptr && std::string_view(capability) == "body-markup") return true;
    }
    return false;
}

}  // namespace

DbusNotificationDisplay::DbusNotificationDisplay(std::string iconPath) : _iconPath(std::move(iconPath)) {}

// The game's own application icon, as the menu shows it.
std::string DbusNotificationDisplay::DefaultIconPath() { return (AssetsFolder::Path() / "icons" / "velmora-64.png").string(); }

bool DbusNotificationDisplay::Show(const Notification& notification) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') {
        DebugLog::Warning("Notification not shown: no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
        return false;
    }
    DBusError error;
    dbus_error_init(&error);
    auto fail = [&](const std::string& what) {
        DebugLog::Warning("Notification not shown: " + what + (dbus_error_is_set(&error) ? std::string(": ") + error.message : ""));
        dbus_error_free(&error);
        return false;
    };
    std::unique_ptr<DBusConnection, ConnectionCloser> connection(dbus_connection_open_private(address, &error));
    if (!connection) return fail("the session bus does not answer");
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    if (!dbus_bus_register(connection.get(), &error)) return fail("the session bus does not answer");
    std::unique_ptr<DBusMessage, MessageUnref> call(dbus_message_new_method_call(Service, Path, Service, "Notify"));
    const bool markup = SpeaksMarkup(connection.get());
    if (!call || !BuildNotify(call.get(), notification, _iconPath, markup)) return fail("out of memory");
    std::unique_ptr<DBusMessage, MessageUnref> reply(
        dbus_connection_send_with_reply_and_block(connection.get(), call.get(), TimeoutMilliseconds, &error));
    if (!reply) return fail("no notification server answered");
    dbus_uint32_t id = 0;
    if (!dbus_message_get_args(reply.get(), &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID))
        return fail("the notification server gave no identifier");
    _lastId = id;
    return true;
}

}  // namespace velmora
