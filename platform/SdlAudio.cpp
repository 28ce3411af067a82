#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Audio.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {

// The mixer is process-wide: one SdlAudio at a time.
struct SdlAudio::State {
    struct Clip {
        AudioClipFile::Info file;
        Mix_Chunk* chunk = nullptr;  // loaded for the first effect
        Mix_Music* music = nullptr;  // loaded for the first music or length query
        bool chunkFailed = false;
        bool musicFailed = false;
    };

    std::string assetsDir;
    bool open = false;
    bool muted = false;
    bool paused = false;
    uint64_t pausedAtMs = 0;
    std::map<std::string, std::optional<Clip>, std::less<>> clips;
    // The track last started, so that the silent case still knows when it would end.
    bool musicStarted = false;
    bool musicLoops = false;
    double musicLength = 0;
    uint64_t musicStartMs = 0;

    Clip* Find(std::string_view name) {
        auto found = clips.find(name);
        if (found == clips.end()) {
            std::optional<Clip> clip;
            if (auto file = AudioClipFile::Open(assetsDir, name)) clip = Clip{*file};
            found = clips.emplace(std::string(name), std::move(clip)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

    Mix_Music* Music(Clip& clip) {
        if (!open || clip.musicFailed) return nullptr;
        if (clip.music == nullptr) {
            clip.music = Mix_LoadMUS(clip.file.Path.c_str());
            if (clip.music == nullptr) {
                clip.musicFailed = true;
                DebugLog::Error("Sound clip " + clip.file.Path + " cannot be loaded: " + Mix_GetError());
            }
        }
        return clip.music;
    }

    Mix_Chunk* Chunk(Clip& clip) {
        if (!open || clip.chunkFailed) return nullptr;
        if (clip.chunk == nullptr) {
            clip.chunk = Mix_LoadWAV(clip.file.Path.c_str());
            if (clip.chunk == nullptr) {
                clip.chunkFailed = true;
                DebugLog::Error("Sound clip " + clip.file.Path + " cannot be loaded: " + Mix_GetError());
            }
        }
        return clip.chunk;
    }
};

SdlAudio::SdlAudio(std::string assetsDir) : _state(std::make_unique<State>()) {
    _state->assetsDir = std::move(assetsDir);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugLog::Warning(std::string("No sound (") + SDL_GetError() + "); playing silently");
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        DebugLog::Warning(std::string("No sound device (") + Mix_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(16);
    _state->open = true;
}

SdlAudio::~SdlAudio() {
    if (!_state->open) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : _state->clips) {
        if (!clip) continue;
        if (clip->chunk) Mix_FreeChunk(clip->chunk);
        if (clip->music) Mix_FreeMusic(clip->music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::IsOpen() const { return _state->open; }

bool SdlAudio::LoadClip(std::string_view name) {
    State::Clip* clip = _state->Find(name);
    if (clip == nullptr) return false;
    return !_state->open || _state->Chunk(*clip) != nullptr;
}

void SdlAudio::PlayEffect(std::string_view name, float volume) {
    if (_state->muted || _state->paused) return;
    State::Clip* clip = _state->Find(name);
    Mix_Chunk* chunk = clip ? _state->Chunk(*clip) : nullptr;
    if (chunk == nullptr) return;
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        DebugLog::Warning("No free sound channel for " + std::string(name));
        return;
    }
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk, 0) < 0)
        DebugLog::Warning("Sound clip " + std::string(name) + " cannot be played: " + Mix_GetError());
}

void SdlAudio::PlayMusic(std::string_view name, bool loop) {
    StopMusic();
    State::Clip* clip = _state->Find(name);
    if (clip == nullptr) return;
    _state->musicLength = ClipLength(name);
    if (Mix_Music* music = _state->Music(*clip)) {
        Mix_VolumeMusic(_state->muted ? 0 : MIX_MAX_VOLUME);
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
            DebugLog::Warning("Sound clip " + std::string(name) + " cannot be played: " + Mix_GetError());
            return;
        }
        if (_state->paused) Mix_PauseMusic();
    }
    _state->musicStarted = true;
    _state->musicLoops = loop;
    _state->musicStartMs = _state->paused ? _state->pausedAtMs : SDL_GetTicks64();
}

void SdlAudio::StopMusic() {
    if (_state->open) Mix_HaltMusic();
    _state->musicStarted = false;
}

bool SdlAudio::IsMusicPlaying() const {
    if (!_state->musicStarted) return false;
    if (_state->open) return Mix_PlayingMusic() != 0;
    const uint64_t now = _state->paused ? _state->pausedAtMs : SDL_GetTicks64();
    const double elapsed = static_cast<double>(now - _state->musicStartMs) / 1000.0;
    return _state->musicLoops || elapsed < _state->musicLength;
}

double SdlAudio::ClipLength(std::string_view name) {
    State::Clip* clip = _state->Find(name);
    if (clip == nullptr) return 0;
    if (!clip->file.Length) {
        Mix_Music* music = _state->Music(*clip);
        const double duration = music ? Mix_MusicDuration(music) : -1.0;
        if (duration < 0)
            DebugLog::Warning("Length of sound clip " + clip->file.Path + " unknown");
        clip->file.Length = std::max(duration, 0.0);  // asked once
    }
    return *clip->file.Length;
}

void SdlAudio::SetMuted(bool muted) {
    _state->muted = muted;
    if (_state->open) Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
}

bool SdlAudio::IsMuted() const { return _state->muted; }

void SdlAudio::SetPaused(bool paused) {
    if (_state->paused == paused) return;
    _state->paused = paused;
    const uint64_t now = SDL_GetTicks64();
    if (paused) _state->pausedAtMs = now;
    else _state->musicStartMs += now - _state->pausedAtMs;  // the silent track's end moves on with it
    if (!_state->open) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool SdlAudio::IsPaused() const { return _state->paused; }

}  // namespace velmora
