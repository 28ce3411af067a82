#include "platform/sdl/AudioMixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

AudioMixer::AudioMixer(const SDL_AudioSpec& device)
    : _device(device),
      _frameBytes(std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(device.format) / 8 * device.channels))),
      _silence(SDL_AUDIO_ISSIGNED(device.format) ? 0 : 0x80) {
    _effects.reserve(MaxEffects);  // the callback never allocates
}

std::optional<AudioMixer::Sound> AudioMixer::Load(SDL_RWops* source, std::string& error) const {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &wav, &data, &length) == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, _device.format, _device.channels,
                          _device.freq) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(data);
        return std::nullopt;
    }
    Sound sound;
    const int inFrame = static_cast<int>(SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels);
    length -= length % static_cast<Uint32>(std::max(1, inFrame));
    if (!cvt.needed) {
        sound.Bytes.assign(data, data + length);
    } else {
        sound.Bytes.resize(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(sound.Bytes.data(), data, length);
        cvt.buf = sound.Bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = SDL_GetError();
            SDL_FreeWAV(data);
            return std::nullopt;
        }
        sound.Bytes.resize(static_cast<size_t>(cvt.len_cvt));
        sound.Bytes.shrink_to_fit();
    }
    SDL_FreeWAV(data);
    sound.Bytes.resize(sound.Bytes.size() - sound.Bytes.size() % static_cast<size_t>(_frameBytes));
    return sound;
}

bool AudioMixer::PlayEffect(const Sound& sound, float volume) {
    if (_effects.size() >= MaxEffects) return false;
    const int level = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME));
    if (!sound.Bytes.empty()) _effects.push_back({&sound, 0, level});
    return true;
}

void AudioMixer::SetMusicVolume(float volume) {
    _musicVolume = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME));
}

void AudioMixer::PlayMusic(const Sound& sound, bool loop) {
    _music = sound.Bytes.empty() ? nullptr : &sound;
    _musicAt = 0;
    _musicLoops = loop;
}

void AudioMixer::StopMusic() {
    _music = nullptr;
    _musicAt = 0;
}

double AudioMixer::MusicPosition() const {
    if (_music == nullptr) return 0;
    return static_cast<double>(_musicAt / static_cast<size_t>(_frameBytes)) / _device.freq;
}

void AudioMixer::Mix(Uint8* out, int length) {
    std::memset(out, _silence, static_cast<size_t>(length));
    if (_paused) return;
    const size_t total = static_cast<size_t>(length);
    // Adds `sound` from `at` on into the buffer from `offset` on; the bytes it gave.
    auto add = [&](const Sound& sound, size_t& at, size_t offset, int volume) {
        const size_t n = std::min(total - offset, sound.Bytes.size() - at);
        if (!_muted && volume > 0)
            SDL_MixAudioFormat(out + offset, sound.Bytes.data() + at, _device.format, static_cast<Uint32>(n), volume);
        at += n;
        return n;
    };
    for (size_t written = 0; _music != nullptr && written < total;) {
        written += add(*_music, _musicAt, written, _musicVolume);
        if (_musicAt < _music->Bytes.size()) continue;
        if (_musicLoops) _musicAt = 0;
        else StopMusic();
    }
    for (Voice& voice : _effects) add(*voice.sound, voice.at, 0, voice.volume);
    std::erase_if(_effects, [](const Voice& voice) { return voice.at >= voice.sound->Bytes.size(); });
}

}  // namespace velmora
