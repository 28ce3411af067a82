#include <SDL.h>

#include <algorithm>

#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/AudioMixer.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

// The clips' own format: nothing to convert for the game's sounds, and SDL converts for a
// device that wants another. 1024 frames are 46 ms, a tap's sound heard at once.
constexpr int DeviceRate = 22050;
constexpr Uint8 DeviceChannels = 1;
constexpr Uint16 DeviceFrames = 1024;

}  // namespace

struct SdlAudio::State {
    struct Clip {
        AudioClipFile::Info file;
        std::optional<AudioMixer::Sound> sound;  // loaded for its first use
        bool failed = false;
    };

    std::string assetsDir;
    SDL_AudioDeviceID device = 0;
    std::optional<AudioMixer> mixer;  // played by the device's thread, under its lock
    bool muted = false;
    float musicVolume = 1;
    bool paused = false;
    uint64_t pausedAtMs = 0;
    // While nothing is heard the game keeps one extra hold on the device's lock: SDL's thread
    // waits on it instead of waking 21 times a second to write silence, and goes on at once
    // when a sound is added and the hold let go.
    bool resting = false;
    std::map<std::string, std::optional<Clip>, std::less<>> clips;
    // The track last started, so that the silent case still knows when it would end.
    bool musicStarted = false;
    bool musicLoops = false;
    double musicLength = 0;
    uint64_t musicStartMs = 0;

    // Under the device's lock: takes or lets go of the extra hold for what the mixer now does.
    void Rest() {
        const bool idle = mixer->Idle();
        if (idle == resting) return;
        resting = idle;
        if (idle) SDL_LockAudioDevice(device);
        else SDL_UnlockAudioDevice(device);
    }

    void Unlock() {
        Rest();
        SDL_UnlockAudioDevice(device);
    }

    static void Callback(void* self, Uint8* out, int length) {
        static_cast<State*>(self)->mixer->Mix(out, length);
    }

    Clip* Find(std::string_view name) {
        auto found = clips.find(name);
        if (found == clips.end()) {
            std::optional<Clip> clip;
            if (auto file = AudioClipFile::Open(assetsDir, name)) clip = Clip{*file, std::nullopt};
            found = clips.emplace(std::string(name), std::move(clip)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

    // The clip's samples in the device's format; nullptr (logged once) when it cannot be read.
    const AudioMixer::Sound* Sound(Clip& clip) {
        if (device == 0 || clip.failed) return nullptr;
        if (!clip.sound) {
            std::string error = "cannot be opened";
            if (SDL_RWops* file = SDL_RWFromFile(clip.file.Path.c_str(), "rb")) clip.sound = mixer->Load(file, error);
            if (!clip.sound) {
                clip.failed = true;
                DebugLog::Error("Sound clip " + clip.file.Path + " cannot be loaded: " + error);
            }
        }
        return clip.sound ? &*clip.sound : nullptr;
    }
};

SdlAudio::SdlAudio(std::string assetsDir) : _state(std::make_unique<State>()) {
    _state->assetsDir = std::move(assetsDir);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugLog::Warning(std::string("No sound (") + SDL_GetError() + "); playing silently");
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = DeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = DeviceChannels;
    wanted.samples = DeviceFrames;
    wanted.callback = &State::Callback;
    wanted.userdata = _state.get();
    _state->mixer.emplace(wanted);  // no changes allowed: the device plays exactly this format
    _state->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (_state->device == 0) {
        DebugLog::Warning(std::string("No sound device (") + SDL_GetError() + "); playing silently");
        _state->mixer.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_LockAudioDevice(_state->device);
    _state->Unlock();
    SDL_PauseAudioDevice(_state->device, 0);
}

SdlAudio::~SdlAudio() {
    if (_state->device == 0) return;
    if (_state->resting) SDL_UnlockAudioDevice(_state->device);  // the thread must see it closes
    SDL_CloseAudioDevice(_state->device);  // the callback has stopped when this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::IsOpen() const { return _state->device != 0; }

bool SdlAudio::LoadClip(std::string_view name) {
    State::Clip* clip = _state->Find(name);
    if (clip == nullptr) return false;
    return _state->device == 0 || _state->Sound(*clip) != nullptr;
}

void SdlAudio::PlayEffect(std::string_view name, float volume) {
    if (_state->muted || _state->paused) return;
    State::Clip* clip = _state->Find(name);
    const AudioMixer::Sound* sound = clip ? _state->Sound(*clip) : nullptr;
    if (sound == nullptr) return;
    SDL_LockAudioDevice(_state->device);
    const bool played = _state->mixer->PlayEffect(*sound, volume);
    _state->Unlock();
    if (!played) DebugLog::Warning("No free sound channel for " + std::string(name));
}

void SdlAudio::PlayMusic(std::string_view name, bool loop) {
    StopMusic();
    State::Clip* clip = _state->Find(name);
    if (clip == nullptr) return;
    _state->musicLength = ClipLength(name);
    if (const AudioMixer::Sound* sound = _state->Sound(*clip)) {
        SDL_LockAudioDevice(_state->device);
        _state->mixer->PlayMusic(*sound, loop);
        _state->Unlock();
    }
    _state->musicStarted = true;
    _state->musicLoops = loop;
    _state->musicStartMs = _state->paused ? _state->pausedAtMs : SDL_GetTicks64();
}

void SdlAudio::StopMusic() {
    if (_state->device != 0) {
        SDL_LockAudioDevice(_state->device);
        _state->mixer->StopMusic();
        _state->Unlock();
    }
    _state->musicStarted = false;
}

bool SdlAudio::IsMusicPlaying() const {
    if (!_state->musicStarted) return false;
    if (_state->device != 0) {
        SDL_LockAudioDevice(_state->device);
        const bool playing = _state->mixer->MusicPlaying();
        SDL_UnlockAudioDevice(_state->device);
        return playing;
    }
    const uint64_t now = _state->paused ? _state->pausedAtMs : SDL_GetTicks64();
    const double elapsed = static_cast<double>(now - _state->musicStartMs) / 1000.0;
    return _state->musicLoops || elapsed < _state->musicLength;
}

double SdlAudio::ClipLength(std::string_view name) {
    State::Clip* clip = _state->Find(name);
    if (clip == nullptr) return 0;
    if (!clip->file.Length) {
        DebugLog::Warning("Length of sound clip " + clip->file.Path + " unknown");
        clip->file.Length = 0.0;  // said once
    }
    return *clip->file.Length;
}

void SdlAudio::SetMuted(bool muted) {
    _state->muted = muted;
    if (_state->device == 0) return;
    SDL_LockAudioDevice(_state->device);
    _state->mixer->SetMuted(muted);
    SDL_UnlockAudioDevice(_state->device);
}

bool SdlAudio::IsMuted() const { return _state->muted; }

void SdlAudio::SetMusicVolume(float volume) {
    _state->musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_state->device == 0) return;
    SDL_LockAudioDevice(_state->device);
    _state->mixer->SetMusicVolume(_state->musicVolume);
    SDL_UnlockAudioDevice(_state->device);
}

float SdlAudio::MusicVolume() const { return _state->musicVolume; }

void SdlAudio::SetPaused(bool paused) {
    if (_state->paused == paused) return;
    _state->paused = paused;
    const uint64_t now = SDL_GetTicks64();
    if (paused) _state->pausedAtMs = now;
    else _state->musicStartMs += now - _state->pausedAtMs;  // the silent track's end moves on with it
    if (_state->device == 0) return;
    SDL_LockAudioDevice(_state->device);
    _state->mixer->SetPaused(paused);
    _state->Unlock();
}

void SdlAudio::RestWhenSilent() {
    if (_state->device == 0 || _state->resting) return;
    SDL_LockAudioDevice(_state->device);
    _state->Unlock();
}

bool SdlAudio::IsResting() const { return _state->resting; }

bool SdlAudio::IsPaused() const { return _state->paused; }

}  // namespace velmora
