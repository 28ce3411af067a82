#pragma once
// The scripted headless host: the game's scene with no window, silent audio and a fake clock,
// built through the window's GameSession (the same store and writer thread), driven one command
// a line (see Usage). Game time and the clock move only through commands;
// frames run at 30 a second of game time. A bad command stops the run: exit status 2.
#include <chrono>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.hpp"
#include "runtime/DateTime.hpp"

namespace velmora {

class Component;
class DesktopNotifications;
struct ComponentType;
class GameSession;
class IGameServices;
class NullAudio;
class RecordingNotificationDisplay;
class RecordingUrlOpener;
class RecordingUserTimers;
class Scene;
class SceneObject;

struct HostOptions {
    std::string Scene;    // the scene file; assets/scene.json by default
    std::string DataDir;  // "" = the system's data folder
    DateTime Clock = DateTime(2026, 6, 1, 12, 0, 0);
    TimeSpan UtcOffset;
    std::string Language = "English";  // the system language the game sees
    bool TestComponents = false;       // also register the host's test-only component types
    std::chrono::microseconds DiskDelay{0};  // --slow-disk: every write of the store waits this long
    bool BackgroundSaves = false;  // --background-saves: a save returns before its commit, as in the window
};

class HeadlessHost {
public:
    static constexpr double FrameSeconds = 1.0 / 30;
    // The screen the scene is made for: a phone's, upright.
    static constexpr int ScreenWidth = 720, ScreenHeight = 1280;
    // The options; then every command of a script with its arguments and help line, from the
    // command table (a wrong command's error names its form from the same table).
    static std::string Usage();
    static std::string CommandHelp();

    explicit HeadlessHost(HostOptions options);
    ~HeadlessHost();

    // Runs every line of `script`; 0 when all ran, 2 on a script error (message on stderr),
    // 1 when the scene does not load.
    int Run(std::istream& script, std::string_view scriptName);

private:
    struct Referent;  // what a selector names: a component and/or an object
    struct Words;     // what follows a command's name
    struct Command;   // one row of the command table
    static const std::vector<Command>& Commands();
    void StartScene();
    void TeardownScene();
    void Execute(std::string_view command, std::string_view rest);
    void RunFrames(double seconds);
    void RunFrame(double dt);
    void MoveClock(double seconds);
    Component& FindComponent(std::string_view selector);
    Referent Resolve(std::string_view selector);
    std::string Dump();
    void ServicesCommand(std::string_view rest);
    // Runs frames (no game time passes) until the server's answers are all in; false after 10 s.
    bool AwaitServices();
    void PrintWidget(std::string_view query, const Words& words);
    static void Print(const std::string& line);
    void PrintNotifications();
    void PrintAnalytics();
    void AdCommand(std::string_view command, std::string_view arg, std::string_view tail, std::string_view rest);

    HostOptions _options;
    FakeClock _clock;
    DateTime _clockBase;
    double _sinceBase = 0;  // seconds of frames since _clockBase, kept exact over many frames
    std::unique_ptr<GameSession> _session;
    // The session's, while it runs.
    Scene* _scene = nullptr;
    NullAudio* _audio = nullptr;
    DesktopNotifications* _notifications = nullptr;
    IGameServices* _services = nullptr;
    std::unique_ptr<RecordingUrlOpener> _opener;
    // Reminders: the desktop service with a recording screen and service manager, which last
    // over restarts (they are outside the game); the service itself is new at every start.
    std::unique_ptr<RecordingNotificationDisplay> _notificationDisplay;
    std::unique_ptr<RecordingUserTimers> _userTimers;
    bool _handedOver = false;
    // Debug-log lines not yet read by the `log` command (the ad SDKs write from their threads).
    std::mutex _logMutex;
    std::vector<std::string> _log;
};

}  // namespace velmora
