#pragma once
// The game's scene with the services of a real run, the same for every front end: the clock
// and the sound the host chooses, the preferences database in the data folder behind the
// background writer, the localization table, the game services, the desktop's reminders and the
// game's component types. The window, the screenshot mode and the scripted host build the game
// through it, so a script runs the save path the player runs.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/BackgroundFlushPreferences.hpp"

namespace velmora {

class Component;
class DesktopNotifications;
class IAudio;
class IClock;
class IGameServices;
class INotificationDisplay;
class IUserTimers;
class LocalizationTable;
class Scene;
class SqlitePreferences;

struct SessionOptions {
    std::unique_ptr<IAudio> Audio;  // the game's sound; silence when none
    IClock* Clock = nullptr;        // the clock the game reads (not owned); the system's when none
    // Reminders through the desktop's service: the screen they show on while the game runs and
    // the service manager that shows them after it quits, running ShowCommand (not owned; with
    // neither the game's reminders are only recorded).
    INotificationDisplay* NotificationDisplay = nullptr;
    IUserTimers* UserTimers = nullptr;
    std::vector<std::string> ShowCommand;
    // When a save's flush returns: at once (the window), or once committed (the scripted host).
    BackgroundFlushPreferences::Waiting SaveWaiting = BackgroundFlushPreferences::Waiting::None;
    // Every write and sync of the store waits this long first (the crash test's slow disk).
    std::chrono::microseconds DiskDelay{0};
};

class GameSession {
public:
    // Installs the clock and the sound; the rest comes with Load.
    explicit GameSession(SessionOptions options);
    // Tears the scene down as at the end of the process: no lifecycle call, nothing saved that
    // was not flushed (what was is written before this returns).
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The system language that the game's own detection will read: "English" or "Russian".
    static void SetSystemLanguage(std::string_view language);
    static std::filesystem::path DefaultSceneFile();

    // Loads the scene for a screen of `width` x `height` pixels and wakes it (the UI adapts to
    // that screen at creation). Throws what the scene loader throws.
    void Start(const std::filesystem::path& sceneFile, int width, int height);
    // Start in two steps, for a host with work to begin in between: the scene loaded (throws
    // what the scene loader throws), then woken.
    void Load(const std::filesystem::path& sceneFile, int width, int height);
    void Wake();
    Scene& GetScene() { return *_scene; }
    IGameServices& Services() { return *_services; }
    // The desktop's reminders, or nullptr when the options gave no display.
    DesktopNotifications* Notifications() { return _notifications.get(); }
    // The screen changed size: the UI adapts to the new aspect as it did at creation.
    void Resize(int width, int height) { Resize(*_scene, width, height); }
    static void Resize(Scene& scene, int width, int height);
    // Replaces the game's sound (the game finds it anew at every use); the host's mute carries
    // over. Music playing on the old one does not move: replace before any is started.
    void ReplaceAudio(std::unique_ptr<IAudio> audio);
    // The first component of that registered type on an active object, or nullptr.
    Component* Find(std::string_view typeName) const;

private:
    SessionOptions _options;
    std::unique_ptr<IAudio> _audio;
    std::unique_ptr<SqlitePreferences> _preferences;
    // The game's view of it: a save's disk sync runs off the frame loop, saves in their order.
    std::unique_ptr<BackgroundFlushPreferences> _flusher;
    std::unique_ptr<LocalizationTable> _localization;
    std::unique_ptr<IGameServices> _services;
    std::unique_ptr<DesktopNotifications> _notifications;
    std::unique_ptr<Scene> _scene;
};

}  // namespace velmora
