#pragma once
// The game's scene with the services of a real run: the preferences database in the data
// folder, the localization table, a sound backend and the game's component types. Shared by
// the window and the screenshot front ends (the scripted host sets up its own).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

class Component;
class IAudio;
class LocalGameServices;
class LocalizationTable;
class Scene;
class BackgroundFlushPreferences;
class SqlitePreferences;

class GameSession {
public:
    // Installs `audio` as the game's sound.
    explicit GameSession(std::unique_ptr<IAudio> audio);
    // Tears the scene down as at the end of the process: no lifecycle call, nothing saved.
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
    // The screen changed size: the UI adapts to the new aspect as it did at creation.
    void Resize(int width, int height) { Resize(*_scene, width, height); }
    static void Resize(Scene& scene, int width, int height);
    // Replaces the game's sound (the game finds it anew at every use); the host's mute carries
    // over. Music playing on the old one does not move: replace before any is started.
    void ReplaceAudio(std::unique_ptr<IAudio> audio);
    // The first component of that registered type on an active object, or nullptr.
    Component* Find(std::string_view typeName) const;

private:
    std::unique_ptr<IAudio> _audio;
    std::unique_ptr<SqlitePreferences> _preferences;
    // The game's view of it: a save's disk sync runs off the frame loop, saves in their order.
    std::unique_ptr<BackgroundFlushPreferences> _flusher;
    std::unique_ptr<LocalizationTable> _localization;
    std::unique_ptr<LocalGameServices> _services;
    std::unique_ptr<Scene> _scene;
};

}  // namespace velmora
