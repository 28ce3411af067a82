#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/notifications/DesktopNotifications.hpp"
#include "platform/notifications/SystemdUserTimers.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

Notification Note(std::string text, bool silent = false) {
    Notification n;
    n.Title = "Velmora";
    n.Text = std::move(text);
    n.SmallIcon = "clock";
    n.Silent = silent;
    return n;
}

// A state file in a folder of the test's own (inside another, so that a file outside it has a
// place), a fixed clock and a captured debug log.
class DesktopNotificationsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-notifications-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        fs::create_directory(Root / "data");
        StateFile = (Root / "data" / "Notifications.json").string();
        SetCurrentClock(&Clock);
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { DebugLines.emplace_back(line); });
    }
    void TearDown() override {
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
        SetCurrentClock(nullptr);
        fs::remove_all(Root);
    }
    DesktopNotifications Make() { return DesktopNotifications(Display, Timers, {"/opt/velmora", "--show-notification"}, StateFile); }
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> out;
        for (const auto& n : Display.Shown) out.push_back(n.Text);
        return out;
    }
    std::string StateText() const {
        std::ifstream in(StateFile);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t LinesWith(std::string_view part) const {
        size_t count = 0;
        for (const auto& line : DebugLines) count += line.find(part) != std::string::npos;
        return count;
    }

    fs::path Root;
    std::string StateFile;
    FakeClock Clock{DateTime(2026, 6, 1, 12, 0, 0)};
    RecordingNotificationDisplay Display;
    RecordingUserTimers Timers;
    std::vector<std::string> DebugLines;
};

TEST_F(DesktopNotificationsTest, WhileTheGameRunsEachReminderIsShownAtItsMoment) {
    DesktopNotifications service = Make();
    service.SendWithAppIcon(TimeSpan::FromSeconds(60), Note("late"));
    service.SendWithAppIcon(TimeSpan::FromSeconds(30), Note("early"));
    service.SendWithAppIcon(TimeSpan::FromSeconds(30), Note("early too"));
    struct Step {
        int64_t At;
        std::vector<std::string> Shown;
    };
    for (const Step& step : {Step{29, {}}, Step{30, {"early", "early too"}}, Step{59, {"early", "early too"}},
                             Step{60, {"early", "early too", "late"}}, Step{1000, {"early", "early too", "late"}}}) {
        Clock.SetUtc(DateTime(2026, 6, 1, 12, 0, 0) + TimeSpan::FromSeconds(step.At));
        service.ShowDue();
        EXPECT_EQ(ShownTexts(), step.Shown) << step.At;
    }
    EXPECT_TRUE(service.Pending().empty());
    EXPECT_EQ(service.Shown().size(), 3u);
}

TEST_F(DesktopNotificationsTest, CancelAllRemovesWhatIsPending) {
    DesktopNotifications service = Make();
    service.SendWithAppIcon(TimeSpan::FromSeconds(10), Note("gone"));
    service.CancelAll();
    Clock.Advance(TimeSpan::FromSeconds(20));
    service.ShowDue();
    service.HandOver();
    EXPECT_TRUE(Display.Shown.empty());
    EXPECT_TRUE(Timers.Started.empty());
    EXPECT_TRUE(Timers.Stopped.empty());  // nothing had been handed over
}

TEST_F(DesktopNotificationsTest, AtQuitThePendingGoToTheServiceManagerAndTheNextStartStopsExactlyThose) {
    {
        DesktopNotifications service = Make();
        service.SendWithAppIcon(TimeSpan::FromSeconds(14300), Note("racket"));
        service.SendWithAppIcon(TimeSpan::FromSecondsDouble(86399.2), Note("return", true));
        service.SendWithAppIcon(TimeSpan::FromSeconds(5), Note("already due"));
        Clock.Advance(TimeSpan::FromSeconds(10));
        service.HandOver();
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"already due"}));  // shown, not handed over
    }
    ASSERT_EQ(Timers.Started.size(), 2u);
    EXPECT_EQ(Timers.Started[0].Seconds, 14290);
    EXPECT_EQ(Timers.Started[1].Seconds, 86390);  // rounded up: never before its moment
    EXPECT_EQ(Timers.Started[0].Command,
              (std::vector<std::string>{"/opt/velmora", "--show-notification", "--title", "Velmora", "--text", "racket"}));
    EXPECT_EQ(Timers.Started[1].Command, (std::vector<std::string>{"/opt/velmora", "--show-notification", "--title",
                                                                   "Velmora", "--text", "return", "--silent"}));
    std::vector<std::string> units;
    for (const auto& t : Timers.Started) {
        EXPECT_TRUE(DesktopNotifications::IsOurUnit(t.Unit)) << t.Unit;
        EXPECT_NE(StateText().find(t.Unit), std::string::npos);
        units.push_back(t.Unit);
    }
    EXPECT_NE(units[0], units[1]);

    DesktopNotifications next = Make();  // the next start
    next.CancelAll();
    EXPECT_EQ(Timers.Stopped, units);
    next.CancelAll();  // once stopped, they are forgotten
    EXPECT_EQ(Timers.Stopped, units);
}

TEST_F(DesktopNotificationsTest, WithoutAServiceManagerThePendingAreDroppedWithOneLogLine) {
    Timers.Available = false;
    {
        DesktopNotifications service = Make();
        service.SendWithAppIcon(TimeSpan::FromSeconds(100), Note("one"));
        service.SendWithAppIcon(TimeSpan::FromSeconds(200), Note("two"));
        service.HandOver();
    }
    EXPECT_EQ(LinesWith("Notifications:"), 1u);
    EXPECT_EQ(LinesWith("no user service manager took the reminders; 2 dropped"), 1u);
    Timers.Available = true;
    DesktopNotifications next = Make();
    next.CancelAll();
    EXPECT_TRUE(Timers.Stopped.empty());
}

// A start where the service manager does not answer keeps the earlier run's timers on the list,
// so a later cancel still stops them instead of letting them fire.
TEST_F(DesktopNotificationsTest, TimersThatCouldNotBeStoppedAreStoppedByTheNextCancel) {
    {
        DesktopNotifications service = Make();
        service.SendWithAppIcon(TimeSpan::FromSeconds(100), Note("racket"));
        service.SendWithAppIcon(TimeSpan::FromSeconds(86400), Note("return"));
        service.HandOver();
    }
    ASSERT_EQ(Timers.Started.size(), 2u);
    const std::vector<std::string> units = {Timers.Started[0].Unit, Timers.Started[1].Unit};
    DesktopNotifications next = Make();
    Timers.Available = false;
    next.CancelAll();  // at start, no answer
    EXPECT_EQ(LinesWith("2 reminder timer(s) of an earlier run not stopped"), 1u);
    next.SendWithAppIcon(TimeSpan::FromSeconds(50), Note("bribe"));
    Timers.Available = true;
    next.CancelAll();  // the next trip to the background
    EXPECT_EQ(Timers.Stopped, units);
    next.CancelAll();
    EXPECT_EQ(Timers.Stopped, units);  // stopped once, then forgotten
}

TEST_F(DesktopNotificationsTest, TheStateFileIsOutsideInput) {
    struct Row {
        const char* Name;
        std::string Text;
        std::vector<std::string> Stopped;
        const char* Log;
    };
    const std::string ours = "velmora-reminder-0123456789abcdef";
    const std::vector<Row> rows = {
        {"not JSON", "{{{", {}, "is not a pending set"},
        {"not a set", R"([1, 2])", {}, "is not a pending set"},
        {"a unit of someone else", R"({"pending": [{"unit": "dbus.service"}, {"unit": ")" + ours + R"("}]})", {ours},
         "a unit name that is not ours"},
        {"an option as a unit", R"({"pending": [{"unit": "--all"}, {"unit": 7}, 3]})", {}, "a unit name that is not ours"},
        {"upper-case digits", R"({"pending": [{"unit": "velmora-reminder-0123456789ABCDEF"}]})", {}, "not ours"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Timers.Stopped.clear();
        DebugLines.clear();
        std::ofstream(StateFile, std::ios::trunc) << row.Text;
        DesktopNotifications service = Make();
        service.CancelAll();
        EXPECT_EQ(Timers.Stopped, row.Stopped);
        EXPECT_EQ(LinesWith(row.Log), 1u);
        EXPECT_EQ(StateText(), "{\n \"pending\": []\n}\n");  // started afresh
    }
}

// A link planted at the state's name, or at the fixed temporary earlier versions wrote beside
// it, points at a file of the player's outside the folder.
TEST_F(DesktopNotificationsTest, TheStateIsWrittenThroughNoLinkPlantedAtItsNames) {
    const fs::path victim = Root / "victim.txt";
    const std::string kept = "the player's own file\n";
    for (const std::string& name : {StateFile, StateFile + ".new"}) {
        SCOPED_TRACE(name);
        fs::remove(StateFile);
        fs::remove(StateFile + ".new");
        std::ofstream(victim, std::ios::trunc) << kept;
        fs::create_symlink(victim, name);
        DesktopNotifications service = Make();
        service.SendWithAppIcon(TimeSpan::FromSeconds(60), Note("kept"));
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
        EXPECT_FALSE(fs::is_symlink(StateFile));
        EXPECT_NE(StateText().find("\"text\": \"kept\""), std::string::npos) << StateText();
    }
}

TEST_F(DesktopNotificationsTest, ShowArgumentsReadBack) {
    struct Row {
        std::vector<std::string> Args;
        bool Ok;
        bool Silent;
    };
    for (const Row& row : {Row{{"--title", "T", "--text", "X"}, true, false}, Row{{"--text", "X", "--title", "T", "--silent"}, true, true},
                           Row{{"--title", "T"}, false, false}, Row{{"--title", "T", "--text"}, false, false},
                           Row{{"--title", "T", "--text", "X", "--loud"}, false, false}}) {
        Notification n;
        EXPECT_EQ(DesktopNotifications::ParseShowArguments(row.Args, n), row.Ok) << row.Args.size();
        if (!row.Ok) continue;
        EXPECT_EQ(n.Title, "T");
        EXPECT_EQ(n.Text, "X");
        EXPECT_EQ(n.Silent, row.Silent);
    }
}

// The real service manager's door: programs run without a shell, and where no user manager
// runs (a runtime folder without one, no session bus) systemd-run fails and the timer is refused.
TEST(SystemdUserTimersTest, ProgramsRunWithArgumentsAsAListAndNoManagerMeansRefused) {
    EXPECT_EQ(SystemdUserTimers::Run({"true"}), 0);
    EXPECT_EQ(SystemdUserTimers::Run({"false"}), 1);
    EXPECT_EQ(SystemdUserTimers::Run({"test", "a b", "=", "a b"}), 0);  // one argument with a blank
    EXPECT_EQ(SystemdUserTimers::Run({"test", "$(false)", "=", "$(false)"}), 0);
    EXPECT_EQ(SystemdUserTimers::Run({"velmora-no-such-program"}), -1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SystemdUserTimers::Run({"sleep", "30"}, 1), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    std::string pattern = (fs::temp_directory_path() / "velmora-runtime-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    SystemdUserTimers timers;
    EXPECT_FALSE(timers.Start("velmora-reminder-0123456789abcdef", 60, {"true"}));
    EXPECT_FALSE(timers.Stop({"velmora-reminder-0123456789abcdef"}));
    EXPECT_TRUE(timers.Stop({}));
    fs::remove_all(pattern);
}

// What reaches systemd-run, seen through a stand-in on PATH that writes its arguments out. The
// timer names the moment on the wall clock (a monotonic delay would stop during a suspend and
// fire late), and the service manager's expansion of "$" leaves the texts as they were.
TEST(SystemdUserTimersTest, TheTimerNamesTheWallClockMomentAndTheTextsStayAsWritten) {
    std::string pattern = (fs::temp_directory_path() / "velmora-systemd-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path written = folder / "arguments";
    {
        std::ofstream script(folder / "systemd-run");
        script << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" << written.string() << "\"\n";
    }
    fs::permissions(folder / "systemd-run", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");

    const auto unixNow = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    const int64_t before = unixNow();
    const bool started = SystemdUserTimers().Start("velmora-reminder-0123456789abcdef", 600,
                                                   {"/opt/velmora", "--show-notification", "--title", "Velmora", "--text",
                                                    "costs $5 ${HOME} $$", "--silent"});
    const int64_t after = unixNow();
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);

    std::ifstream in(written, std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    fs::remove_all(folder);
    ASSERT_GE(args.size(), 8u);
    const std::vector<std::string> options(args.begin(), args.end() - 8);
    const std::vector<std::string> command(args.end() - 7, args.end());
    EXPECT_EQ(args[args.size() - 8], "--");
    EXPECT_EQ(command, (std::vector<std::string>{"/opt/velmora", "--show-notification", "--title", "Velmora", "--text",
                                                 "costs $$5 $${HOME} $$$$", "--silent"}));
    std::optional<int64_t> moment;
    for (const std::string& option : options) {
        EXPECT_FALSE(option.starts_with("--on-active")) << option;
        if (option.starts_with("--on-calendar=@")) moment = std::stoll(option.substr(15));
    }
    ASSERT_TRUE(moment.has_value());
    EXPECT_GE(*moment, before + 600);
    EXPECT_LE(*moment, after + 601);
    EXPECT_NE(std::find(options.begin(), options.end(), "--unit=velmora-reminder-0123456789abcdef"), options.end());
}

}  // namespace
}  // namespace velmora
