#include "app/GameSession.hpp"

#include <cstdlib>

#include "game/GameComponents.hpp"
#include "platform/AssetsFolder.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/ScreenManager.hpp"
#include "platform/Audio.hpp"
#include "platform/Clock.hpp"
#include "platform/notifications/DesktopNotifications.hpp"
#include "platform/storage/BackgroundFlushPreferences.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/services/RemoteGameServices.hpp"
#include "platform/LocalizationTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/SceneTeardown.hpp"
#include "platform/storage/SlowDisk.hpp"
#include "platform/storage/SqlitePreferences.hpp"

namespace velmora {

GameSession::GameSession(SessionOptions options) : _options(std::move(options)), _audio(std::move(_options.Audio)) {
    static bool registered = false;
    if (!registered) {
        RegisterGameComponents(ComponentRegistry::Instance());
        registered = true;
    }
    if (!_audio) _audio = std::make_unique<NullAudio>();
    SetCurrentAudio(_audio.get());
    if (_options.Clock) SetCurrentClock(_options.Clock);
}

GameSession::~GameSession() {
    // The services' web requests answer on the scene: they end before it.
    SetCurrentGameServices(nullptr);
    _services.reset();
    Scene::SetCurrent(nullptr);
    _scene.reset();
    RunSceneTeardown();
    Profile::SetProfileData({});
    SetCurrentNotifications(nullptr);
    SetCurrentLocalization(nullptr);
    SetCurrentGameServices(nullptr);
    SetCurrentPreferences(nullptr);
    SetCurrentAudio(nullptr);
    if (_options.Clock) SetCurrentClock(nullptr);
}

void GameSession::SetSystemLanguage(std::string_view language) {
    // The system language as the game reads it (SDL takes it from LANGUAGE first).
    setenv("LANGUAGE", language == "Russian" ? "ru" : "en", 1);
}

std::filesystem::path GameSession::DefaultSceneFile() { return AssetsFolder::Path() / "scene.json"; }

void GameSession::Start(const std::filesystem::path& sceneFile, int width, int height) {
    Load(sceneFile, width, height);
    Wake();
}

void GameSession::Load(const std::filesystem::path& sceneFile, int width, int height) {
    if (_options.DiskDelay.count() > 0) SlowDisk::Install(_options.DiskDelay);
    _preferences = std::make_unique<SqlitePreferences>(SqlitePreferences::DefaultPath());
    _flusher = std::make_unique<BackgroundFlushPreferences>(*_preferences, _options.SaveWaiting);
    SetCurrentPreferences(_flusher.get());
    _localization = std::make_unique<LocalizationTable>();
    _localization->LoadFolder(AssetsFolder::Path() / "localization");
    SetCurrentLocalization(_localization.get());
    _services = RemoteGameServices::Make();
    SetCurrentGameServices(_services.get());
    if (_options.NotificationDisplay && _options.UserTimers) {
        _notifications = std::make_unique<DesktopNotifications>(*_options.NotificationDisplay, *_options.UserTimers,
                                                                _options.ShowCommand);
        SetCurrentNotifications(_notifications.get());
    }
    _scene = std::make_unique<Scene>();
    Scene::SetCurrent(_scene.get());
    // The screen is known before the scene wakes: the camera's aspect is read at creation.
    _scene->SetScreenSize(width, height);
    SceneLoader::Load(*_scene, sceneFile);
}

void GameSession::Wake() { _scene->AwakeAll(); }

void GameSession::Resize(Scene& scene, int width, int height) {
    if (width == scene.ScreenWidth() && height == scene.ScreenHeight()) return;
    scene.SetScreenSize(width, height);
    // The adaptation belongs to the creation of the scene; a window that changes shape is a
    // new screen, so it runs again (it only sets the design height and the navigation bar).
    for (ScreenManager* manager : scene.FindObjectsOfType<ScreenManager>()) manager->Awake();
}

void GameSession::ReplaceAudio(std::unique_ptr<IAudio> audio) {
    audio->SetMuted(_audio->IsMuted());
    audio->SetPaused(_audio->IsPaused());
    // Published before the move: the assignment destroys the old backend, and the current pointer
    // must not be left pointing at it.
    SetCurrentAudio(audio.get());
    _audio = std::move(audio);
}

Component* GameSession::Find(std::string_view typeName) const {
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    const ComponentType* type = registry.Find(typeName);
    if (!type) return nullptr;
    for (SceneObject* o : _scene->AllObjects(false))
        for (const auto& c : o->Components())
            if (const ComponentType* t = registry.TypeOf(*c); t && t->IsA(*type)) return c.get();
    return nullptr;
}

}  // namespace velmora
