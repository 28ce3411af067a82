#pragma once
// The window's sound: the game's own mixer on SDL's sound device.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Audio.hpp"

namespace velmora {

// WAV clips mixed by AudioMixer on SDL's sound device. Without a sound device it logs once and
// stays silent, still knowing lengths and whether its music would be playing.
class SdlAudio final : public IAudio {
public:
    SdlAudio() : SdlAudio(AudioClipFile::DefaultAssetsDir()) {}
    explicit SdlAudio(std::string assetsDir);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool IsOpen() const;  // a sound device is playing for us
    bool LoadClip(std::string_view name) override;
    void PlayEffect(std::string_view name, float volume = 1.0f) override;
    void PlayMusic(std::string_view name, bool loop) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override;
    double ClipLength(std::string_view name) override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override;
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override;
    void SetPaused(bool paused) override;
    bool IsPaused() const override;
    // Once a frame: when the last sound has ended, SDL's sound thread waits without waking
    // until the next one starts.
    void RestWhenSilent();
    bool IsResting() const;  // the sound thread is held: nothing plays or is paused

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace velmora
