#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/notifications/DbusNotificationDisplay.hpp"
#include "platform/DebugLog.hpp"
#include "platform/notifications/DesktopNotifications.hpp"
#include "platform/notifications/SystemdUserTimers.hpp"

extern char** environ;

namespace velmora {
namespace {

namespace fs = std::filesystem;

// One Notify call as the server received it.
struct Received {
    std::string AppName, Icon, Summary, Body;
    std::optional<int> Urgency;
    std::optional<bool> SuppressSound;
    std::string ImagePath;
    std::string DesktopEntry;
};

// A private session bus (dbus-daemon started by the test) with a small notification server on
// it, answering Notify with ids 1, 2, ... from a thread of its own, and GetCapabilities with its
// list (or an error, for a server that does not say).
class PrivateBus {
public:
    // False when no bus could be started (dbus-daemon missing).
    bool Start(const fs::path& folder) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::string address = "--address=unix:dir=" + folder.string();
        std::vector<std::string> argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                         "--print-address=" + std::to_string(pipeFds[1]), address};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int spawned = posix_spawnp(&_daemon, "dbus-daemon", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            _daemon = 0;
            return false;
        }
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') Address += c;
        close(pipeFds[0]);
        return !Address.empty();
    }

    // Claims org.freedesktop.Notifications and answers until stopped.
    bool StartServer(std::optional<std::vector<std::string>> capabilities = std::vector<std::string>{"body"}) {
        _capabilities = std::move(capabilities);
        DBusError error;
        dbus_error_init(&error);
        _server = dbus_connection_open_private(Address.c_str(), &error);
        if (!_server || !dbus_bus_register(_server, &error)) return false;
        dbus_connection_set_exit_on_disconnect(_server, FALSE);
        if (dbus_bus_request_name(_server, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            return false;
        _thread = std::thread([this] { Serve(); });
        return true;
    }

    ~PrivateBus() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_server) {
            dbus_connection_close(_server);
            dbus_connection_unref(_server);
        }
        if (_daemon > 0) {
            kill(_daemon, SIGTERM);
            waitpid(_daemon, nullptr, 0);
        }
    }

    std::vector<Received> Calls() {
        std::lock_guard lock(_mutex);
        return _calls;
    }

    std::string Address;

private:
    void Serve() {
        dbus_uint32_t next = 1;
        while (!_stop && dbus_connection_read_write(_server, 50)) {
            while (DBusMessage* message = dbus_connection_pop_message(_server)) {
                if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
                    Record(message);
                    DBusMessage* reply = dbus_message_new_method_return(message);
                    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &next, DBUS_TYPE_INVALID);
                    ++next;
                    dbus_connection_send(_server, reply, nullptr);
                    dbus_message_unref(reply);
                } else if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "GetCapabilities")) {
                    DBusMessage* reply = nullptr;
                    if (_capabilities) {
                        reply = dbus_message_new_method_return(message);
                        DBusMessageIter args, list;
                        dbus_message_iter_init_append(reply, &args);
                        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &list);
                        for (const std::string& c : *_capabilities) {
                            const char* value = c.c_str();
                            dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &value);
                        }
                        dbus_message_iter_close_container(&args, &list);
                    } else {
                        reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
                    }
                    dbus_connection_send(_server, reply, nullptr);
                    dbus_message_unref(reply);
                }
                dbus_message_unref(message);
            }
        }
    }

    static std::string String(DBusMessageIter& it) {
        const char* s = "";
        if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&it, &s);
        dbus_message_iter_next(&it);
        return s;
    }

    void Record(DBusMessage* message) {
        Received r;
        DBusMessageIter it;
        dbus_message_iter_init(message, &it);
        r.AppName = String(it);
        dbus_message_iter_next(&it);  // replaces_id
        r.Icon = String(it);
        r.Summary = String(it);
        r.Body = String(it);
        dbus_message_iter_next(&it);  // actions
        DBusMessageIter hints;
        dbus_message_iter_recurse(&it, &hints);
        while (dbus_message_iter_get_arg_type(&hints) == DBUS_TYPE_DICT_ENTRY) {
            DBusMessageIter entry, variant;
            dbus_message_iter_recurse(&hints, &entry);
            const std::string name = String(entry);
            dbus_message_iter_recurse(&entry, &variant);
            const int type = dbus_message_iter_get_arg_type(&variant);
            if (name == "urgency" && type == DBUS_TYPE_BYTE) {
                unsigned char u = 0;
                dbus_message_iter_get_basic(&variant, &u);
                r.Urgency = u;
            } else if (name == "suppress-sound" && type == DBUS_TYPE_BOOLEAN) {
                dbus_bool_t b = FALSE;
                dbus_message_iter_get_basic(&variant, &b);
                r.SuppressSound = b != FALSE;
            } else if (name == "image-path" && type == DBUS_TYPE_STRING) {
                r.ImagePath = String(variant);
            } else if (name == "desktop-entry" && type == DBUS_TYPE_STRING) {
                r.DesktopEntry = String(variant);
            }
            dbus_message_iter_next(&hints);
        }
        std::lock_guard lock(_mutex);
        _calls.push_back(r);
    }

    pid_t _daemon = 0;
    DBusConnection* _server = nullptr;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::optional<std::vector<std::string>> _capabilities;
    std::mutex _mutex;
    std::vector<Received> _calls;
};

class DbusNotificationDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-dbus-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (old) _oldAddress = old;
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { DebugLines.emplace_back(line); });
        Bus = std::make_unique<PrivateBus>();
        if (!Bus->Start(Root)) GTEST_SKIP() << "no D-Bus here: dbus-daemon could not be started";
        setenv("DBUS_SESSION_BUS_ADDRESS", Bus->Address.c_str(), 1);
    }
    void TearDown() override {
        Bus.reset();
        if (_oldAddress) setenv("DBUS_SESSION_BUS_ADDRESS", _oldAddress->c_str(), 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
        SetCurrentClock(nullptr);
        fs::remove_all(Root);
    }
    bool Logged(std::string_view part) const {
        for (const auto& line : DebugLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path Root;
    std::unique_ptr<PrivateBus> Bus;
    std::vector<std::string> DebugLines;

private:
    std::optional<std::string> _oldAddress;
};

TEST_F(DbusNotificationDisplayTest, AReminderReachesTheNotificationServerWithItsTitleTextIconAndUrgency) {
    ASSERT_TRUE(Bus->StartServer());
    FakeClock clock(DateTime(2026, 6, 1, 12, 0, 0));
    SetCurrentClock(&clock);
    DbusNotificationDisplay display;
    RecordingUserTimers timers;
    DesktopNotifications service(display, timers, {"velmora", "--show-notification"}, (Root / "Notifications.json").string());
    Notification loud{"Velmora", "Ребята снова готовы обойти рынок.", {}, "clock", false};
    Notification quiet{"Velmora", "The budget misses you.", {}, "clock", true};
    service.SendWithAppIcon(TimeSpan::FromSeconds(60), loud);
    service.SendWithAppIcon(TimeSpan::FromSeconds(120), quiet);
    clock.Advance(TimeSpan::FromSeconds(59));
    service.ShowDue();
    EXPECT_TRUE(Bus->Calls().empty());
    clock.Advance(TimeSpan::FromSeconds(61));
    service.ShowDue();

    const std::vector<Received> calls = Bus->Calls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string icon = DbusNotificationDisplay::DefaultIconPath();
    EXPECT_TRUE(fs::is_regular_file(icon)) << icon;
    for (const Received& r : calls) {
        EXPECT_EQ(r.AppName, "Velmora");
        EXPECT_EQ(r.Summary, "Velmora");
        EXPECT_EQ(r.Icon, "file://" + icon);
        EXPECT_EQ(r.ImagePath, icon);
        EXPECT_EQ(r.DesktopEntry, "org.velmora.Velmora");  // the menu entry's file name
    }
    EXPECT_EQ(calls[0].Body, "Ребята снова готовы обойти рынок.");
    EXPECT_EQ(calls[0].Urgency, 1);  // normal
    EXPECT_EQ(calls[0].SuppressSound, std::nullopt);
    EXPECT_EQ(calls[1].Body, "The budget misses you.");
    EXPECT_EQ(calls[1].Urgency, 0);  // low
    EXPECT_EQ(calls[1].SuppressSound, true);
    EXPECT_EQ(display.LastId(), 2u);
}

// What a timer runs once the game has quit: the program's own one-notification mode.
TEST_F(DbusNotificationDisplayTest, TheShowNotificationModeShowsOneAndSaysWhetherItWasShown) {
    const std::vector<std::string> command = {VELMORA_BINARY, "--show-notification", "--title", "Velmora", "--text",
                                              "Посетитель с конвертом ждёт у двери.", "--silent"};
    EXPECT_EQ(SystemdUserTimers::Run(command, 20), 1);  // no server yet
    ASSERT_TRUE(Bus->StartServer());
    EXPECT_EQ(SystemdUserTimers::Run(command, 20), 0);
    ASSERT_EQ(Bus->Calls().size(), 1u);
    EXPECT_EQ(Bus->Calls()[0].Body, "Посетитель с конвертом ждёт у двери.");
    EXPECT_EQ(Bus->Calls()[0].Urgency, 0);
    EXPECT_EQ(SystemdUserTimers::Run({VELMORA_BINARY, "--show-notification", "--title", "Velmora"}, 20), 2);
}

// Only the broken sequences go (each becomes U+FFFD); every well-formed letter stays.
TEST_F(DbusNotificationDisplayTest, TextThatIsNotUtf8HasOnlyItsBrokenSequencesReplaced) {
    ASSERT_TRUE(Bus->StartServer());
    const std::string mark = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"Вернись \xff", "Вернись " + mark},
        {"bad \xff\xfe byte", "bad " + mark + mark + " byte"},
        {"cut \xD0", "cut " + mark},                              // a sequence the text ends in
        {"cut \xE2\x82 short", "cut " + mark + " short"},          // a started sequence is one mark
        {"long \xC0\xAF form", "long " + mark + mark + " form"},   // an overlong "/"
        {"half \xED\xA0\x80 pair", "half " + mark + mark + mark + " pair"},  // a surrogate
        {"past \xF4\x90\x80\x80 end", "past " + mark + mark + mark + mark + " end"},
        {std::string("zero \0 byte", 11), "zero " + mark + " byte"},
        {"€ 𝄞 ё", "€ 𝄞 ё"},
    };
    DbusNotificationDisplay display;
    for (const auto& [text, shown] : cases) EXPECT_TRUE(display.Show({"Velmora \xff", text, {}, "clock", false}));
    const std::vector<Received> calls = Bus->Calls();
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].Body, cases[i].second) << i;
        EXPECT_EQ(calls[i].Summary, "Velmora " + mark);
    }
}

// A server that reads markup would take "< 3 >" for a tag and "&" for an entity.
TEST_F(DbusNotificationDisplayTest, TheBodyIsEscapedForAServerThatReadsMarkupOnly) {
    const std::string text = "Tom & Jerry < 3 > 2 \xff";
    const struct {
        const char* Name;
        std::optional<std::vector<std::string>> Capabilities;
        std::string Body;
    } cases[] = {
        {"markup", std::vector<std::string>{"actions", "body", "body-markup"}, "Tom &amp; Jerry &lt; 3 &gt; 2 \xEF\xBF\xBD"},
        {"plain text", std::vector<std::string>{"body", "body-hyperlinks"}, "Tom & Jerry < 3 > 2 \xEF\xBF\xBD"},
        {"no answer to the question", std::nullopt, "Tom & Jerry < 3 > 2 \xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        Bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(Bus->Start(Root));
        setenv("DBUS_SESSION_BUS_ADDRESS", Bus->Address.c_str(), 1);
        ASSERT_TRUE(Bus->StartServer(c.Capabilities)) << c.Name;
        DbusNotificationDisplay display;
        EXPECT_TRUE(display.Show({"Tom & Jerry", text, {}, "clock", false})) << c.Name;
        ASSERT_EQ(Bus->Calls().size(), 1u) << c.Name;
        EXPECT_EQ(Bus->Calls()[0].Body, c.Body) << c.Name;
        EXPECT_EQ(Bus->Calls()[0].Summary, "Tom & Jerry") << c.Name;  // the summary is never markup
    }
}

TEST_F(DbusNotificationDisplayTest, NoServerOnTheBusOrNoBusIsLoggedAndNotShown) {
    DbusNotificationDisplay display;
    EXPECT_FALSE(display.Show({"Velmora", "nobody listens", {}, "clock", false}));
    EXPECT_TRUE(Logged("Notification not shown: no notification server answered")) << DebugLines.front();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(display.Show({"Velmora", "no bus", {}, "clock", false}));
    EXPECT_TRUE(Logged("Notification not shown: no session bus"));
    setenv("DBUS_SESSION_BUS_ADDRESS", (Root / "nothing-here").c_str(), 1);
    EXPECT_FALSE(display.Show({"Velmora", "bad address", {}, "clock", false}));
    EXPECT_TRUE(Logged("Notification not shown: the session bus does not answer"));
}

}  // namespace
}  // namespace velmora
