#pragma once
// The game's own sound mixer: clips held in the sound device's format, any number of effects
// (up to a fixed count) and one music track summed into the device's buffer. It takes no lock
// itself: SdlAudio calls it under the device's lock, and its callback is Mix.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class AudioMixer {
public:
    // Samples in the device's format, whole frames only.
    struct Sound {
        std::vector<Uint8> Bytes;
    };
    static constexpr size_t MaxEffects = 16;

    // `device` gives the format, channels and rate the buffers are written in.
    explicit AudioMixer(const SDL_AudioSpec& device);

    // Reads a WAV file from `source` (closed here) and converts it once to the device's format;
    // nullopt with `error` set when it is no WAV or is damaged.
    std::optional<Sound> Load(SDL_RWops* source, std::string& error) const;

    // The sounds must outlive their playing: SdlAudio keeps every clip it loaded.
    // False when every effect slot is taken.
    bool PlayEffect(const Sound& sound, float volume);
    void PlayMusic(const Sound& sound, bool loop);
    void StopMusic();
    // From PlayMusic until StopMusic or, for a one-shot track, until its last sample is written.
    bool MusicPlaying() const { return _music != nullptr; }
    double MusicPosition() const;  // seconds into the track; 0 without one
    size_t EffectsPlaying() const { return _effects.size(); }

    // Muted: everything goes on at volume 0 (so music keeps its time). Paused: silence, and
    // nothing moves on until resumed.
    void SetMuted(bool muted) { _muted = muted; }
    // The music's volume, 0 to 1; effects keep the volume each was started with.
    void SetMusicVolume(float volume);
    void SetPaused(bool paused) { _paused = paused; }
    // Nothing would be heard or move on: no effect and no music, or paused.
    bool Idle() const { return _paused || (_effects.empty() && _music == nullptr); }

    // Fills `length` bytes of the device's buffer (the device's callback).
    void Mix(Uint8* out, int length);

private:
    struct Voice {
        const Sound* sound;
        size_t at;  // bytes already written
        int volume;  // 0..SDL_MIX_MAXVOLUME
    };

    SDL_AudioSpec _device;
    int _frameBytes;
    Uint8 _silence;
    std::vector<Voice> _effects;
    const Sound* _music = nullptr;
    size_t _musicAt = 0;
    bool _musicLoops = false;
    int _musicVolume = SDL_MIX_MAXVOLUME;
    bool _muted = false;
    bool _paused = false;
};

}  // namespace velmora
