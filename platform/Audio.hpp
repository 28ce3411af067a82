#pragma once
// Sound behind an interface: our own mixer on SDL's sound device for the game's window
// (sdl/SdlAudio.hpp) and a silent one for tests and the headless host. Clips are named as resources ("Audio/Special") and
// found under the assets folder (see AudioClipFile). Everything is called on the main thread;
// only SdlAudio's device mixes on a thread of its own.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AudioClipFile.hpp"

namespace velmora {

class IAudio {
public:
    virtual ~IAudio() = default;
    // Finds and loads a clip ahead of its first use; false (logged once) when it has no file.
    virtual bool LoadClip(std::string_view name) = 0;
    // Plays the clip once at `volume` (0 to 1), over whatever else is playing.
    virtual void PlayEffect(std::string_view name, float volume = 1.0f) = 0;
    // One music track at a time: a new one replaces the one playing.
    virtual void PlayMusic(std::string_view name, bool loop) = 0;
    virtual void StopMusic() = 0;
    // True from PlayMusic until StopMusic or, for a one-shot track, until its end.
    virtual bool IsMusicPlaying() const = 0;
    // Seconds; 0, with a log line, when the length cannot be known.
    virtual double ClipLength(std::string_view name) = 0;
    // The host's sound switch: while muted, effects are skipped and music goes on at volume 0,
    // so its timing does not change. (The game's own effects mute is the AudioPlayer's.)
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
    // The music track's volume, 0 to 1 (1 at start); at 0 it plays on unheard, keeping its time.
    virtual void SetMusicVolume(float volume) = 0;
    virtual float MusicVolume() const = 0;
    // The game's pause (Scene::Pause / Resume): effects and music stop where they are and go
    // on from there, so a track's end stays in step with game time; nothing new starts while
    // paused (a track asked for starts paused).
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;
};

// Silent: plays nothing, keeps what it was asked to play, and knows lengths from the files.
class NullAudio final : public IAudio {
public:
    NullAudio() : NullAudio(AudioClipFile::DefaultAssetsDir()) {}
    explicit NullAudio(std::string assetsDir) : _assetsDir(std::move(assetsDir)) {}

    bool LoadClip(std::string_view name) override;
    void PlayEffect(std::string_view name, float volume = 1.0f) override;
    void PlayMusic(std::string_view name, bool loop) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return _musicPlaying; }
    double ClipLength(std::string_view name) override;
    void SetMuted(bool muted) override { _muted = muted; }
    bool IsMuted() const override { return _muted; }
    void SetMusicVolume(float volume) override { _musicVolume = volume < 0 ? 0 : volume > 1 ? 1 : volume; }
    float MusicVolume() const override { return _musicVolume; }
    void SetPaused(bool paused) override { _paused = paused; }
    bool IsPaused() const override { return _paused; }

    // Time passing for the silent music (the host calls it every frame): a one-shot track stops
    // once its length has gone by, counting no time while paused.
    void Advance(double seconds);

    struct PlayedEffect {
        std::string Name;
        float Volume;
    };
    std::vector<PlayedEffect> PlayedEffects;  // effects actually played (none while muted)
    std::vector<std::string> PlayedMusic;     // every track started

private:
    AudioClipFile::Info* Clip(std::string_view name);

    std::string _assetsDir;
    std::map<std::string, std::optional<AudioClipFile::Info>, std::less<>> _clips;
    bool _muted = false;
    bool _paused = false;
    float _musicVolume = 1;
    bool _musicPlaying = false;
    bool _musicLoops = false;
    double _musicLength = 0;
    double _musicElapsed = 0;
};

// The process-wide sound, as the clock and the preferences are: a silent NullAudio until a
// front end sets its own. Not owned; nullptr restores the silent default.
IAudio& CurrentAudio();
void SetCurrentAudio(IAudio* audio);

}  // namespace velmora
