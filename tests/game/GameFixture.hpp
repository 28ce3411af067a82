#pragma once
// A fixture for the controller and widget tests: a fake clock, preferences that note each
// flush, silent audio, the game's localization table, an English system language, a captured
// debug log and a game log of the test's own, a scene made from a text or from the game's own
// scene file, and frames that move game time and the clock together. All restored afterwards
// (ProcessState).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/GameComponents.hpp"
#include "game/engine/Engine.hpp"
#include "game/services/GameLog.hpp"
#include "game/state/Profile.hpp"
#include "platform/Audio.hpp"
#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"
#include "platform/LocalizationTable.hpp"
#include "platform/storage/MemoryPreferences.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/SystemServices.hpp"
#include "tests/ProcessState.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::testing {

// Memory preferences whose flushes go into a journal, with whether the app had asked to quit.
class JournalPreferences final : public MemoryPreferences {
public:
    explicit JournalPreferences(std::vector<std::string>& journal) : _journal(journal) {}
    bool Flush() override {
        Scene* scene = Scene::CurrentOrNull();
        _journal.push_back(scene != nullptr && scene->QuitRequested() ? "save after quit" : "save");
        return MemoryPreferences::Flush();
    }

private:
    std::vector<std::string>& _journal;
};

class GameFixture : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 30;

    void SetUp() override {
        SetSystemLanguage("en");
        SetCurrentClock(&Clock);
        SetCurrentPreferences(&Prefs);
        SetCurrentAudio(&Audio);
        Table.LoadFolder(std::filesystem::path(VELMORA_ASSETS_DIR) / "localization");
        SetCurrentLocalization(&Table);
        SystemServices::SetUrlOpener(&Opener);
        // A data folder of the test's own: what the game keeps there never reaches the player's.
        std::string folder = (std::filesystem::temp_directory_path() / "velmora_game_XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        _dataFolder = folder;
        DataFolder::SetOverride(folder);
        _logFolder.emplace("velmora-engine");
        _logPath = (*_logFolder / "game-log.txt").string();
        GameLog::SetLogFileForTest(_logPath);
        DebugLog::SetEcho(false);
        _testThread = std::this_thread::get_id();
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) {
            // The simulated ad SDKs (and other platform threads) log from their own threads at
            // any moment: their lines are kept apart, under a lock, so that the test's own
            // vector is only ever touched by the test's thread.
            if (std::this_thread::get_id() != _testThread) {
                std::lock_guard lock(_threadLinesMutex);
                _threadLines.emplace_back(line);
                return;
            }
            DebugLines.emplace_back(line);
            // Scheduling the notifications ends with a "Notifications:" line of its own.
            if (line.find("Notifications:") != std::string_view::npos) Journal.push_back("schedule");
        });
        Profile::SetProfileData({});
        Engine::ClearStaticCaches();
        RegisterGameComponents(ComponentRegistry::Instance());
    }

    void TearDown() override {
        World.reset();
        Scene::SetCurrent(nullptr);
        _logFolder.reset();
        std::filesystem::remove_all(_dataFolder);
    }

    // The language the system reports ("uk", "de"); SDL reads LANG and LANGUAGE.
    static void SetSystemLanguage(const std::string& code) {
        setenv("LANG", (code + ".UTF-8").c_str(), 1);
        setenv("LANGUAGE", code.c_str(), 1);
    }

    // A new current scene from a scene text; its Awake hooks run, no frame yet.
    Scene& Load(std::string_view json) {
        NewScene();
        SceneLoader::LoadText(*World, json, "test.json");
        World->AwakeAll();
        return *World;
    }

    // The game's own scene file.
    Scene& LoadGameScene() {
        NewScene();
        SceneLoader::Load(*World, std::filesystem::path(VELMORA_ASSETS_DIR) / "scene.json");
        World->AwakeAll();
        return *World;
    }

    // As after a new start of the process: no scene, no profile in memory, no cache.
    Scene& NewScene() {
        World.reset();
        Scene::SetCurrent(nullptr);
        Profile::SetProfileData({});
        Engine::ClearStaticCaches();
        World = std::make_unique<Scene>();
        Scene::SetCurrent(World.get());
        return *World;
    }

    // Frames of 1/30 s; the clock and the silent music move with game time.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Clock.Advance(TimeSpan::FromSecondsDouble(Frame));
            Audio.Advance(Frame);
            World->Frame(Frame);
        }
    }
    void Advance(double seconds) { Frames(static_cast<int>(seconds * 30 + 0.5)); }

    // The first component of type T on the named object.
    template <class T> T& Get(std::string_view objectName) {
        SceneObject* object = World->Find(objectName);
        if (object == nullptr) throw std::runtime_error("no object " + std::string(objectName));
        T* component = object->GetComponent<T>();
        if (component == nullptr) throw std::runtime_error("no such component on " + std::string(objectName));
        return *component;
    }

    // A saved profile whose last save lies `secondsAgo` in the past, with the given entries.
    void SaveProfileAgo(int64_t secondsAgo, const std::vector<std::pair<Data, Decimal>>& entries = {}) {
        Profile::SetProfileData({});
        for (const auto& [key, value] : entries) Profile::Set(key, value);
        const DateTime now = Clock.UtcNow();
        Clock.SetUtc(now - TimeSpan::FromSeconds(secondsAgo));
        Profile::Save();
        Clock.SetUtc(now);
        Profile::SetProfileData({});
        Journal.clear();
    }

    bool DebugLogHas(std::string_view part) const {
        for (const auto& line : DebugLines)
            if (line.find(part) != std::string::npos) return true;
        for (const auto& line : ThreadLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // What other threads logged so far, in their order.
    std::vector<std::string> ThreadLines() const {
        std::lock_guard lock(_threadLinesMutex);
        return _threadLines;
    }

    // The translation of a key in the current language, as the comment line shows it.
    std::string Text(std::string_view key) const { return Table.Get(key); }

    FakeClock Clock{DateTime(2026, 6, 1, 12, 0, 0)};
    std::vector<std::string> Journal;
    JournalPreferences Prefs{Journal};
    NullAudio Audio;
    LocalizationTable Table;
    RecordingUrlOpener Opener;
    std::unique_ptr<Scene> World;
    std::vector<std::string> DebugLines;

private:
    std::thread::id _testThread;
    mutable std::mutex _threadLinesMutex;
    std::vector<std::string> _threadLines;
    std::optional<UniqueTempFolder> _logFolder;
    std::string _logPath;
    std::filesystem::path _dataFolder;
    ProcessState _processState;  // last: it goes first, while what the state points at is still here
};

}  // namespace velmora::testing
