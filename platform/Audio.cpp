/*
 * Provides the silent sound and the process-wide choice of which sound is in use. NullAudio gets
 * its clips through Clip, which keeps every search result, and notes what was played. For a
 * one-shot track Advance adds up time against the length PlayMusic took from ClipLength.
 */
#include "platform/Audio.hpp"

#include "platform/DebugLog.hpp"

namespace velmora {

AudioClipFile::Info* NullAudio::Clip(std::string_view name) {
    auto found = _clips.find(name);
    // A failed search is stored as well, so a missing clip is looked for and logged only once.
    if (found == _clips.end()) found = _clips.emplace(std::string(name), AudioClipFile::Open(_assetsDir, name)).first;
    return found->second ? &*found->second : nullptr;
}

bool NullAudio::LoadClip(std::string_view name) { return Clip(name) != nullptr; }

void NullAudio::PlayEffect(std::string_view name, float volume) {
    if (_muted || _paused || Clip(name) == nullptr) return;
    PlayedEffects.push_back({std::string(name), volume});
}

void NullAudio::PlayMusic(std::string_view name, bool loop) {
    // Cleared first, so asking for a missing track still ends the one playing.
    _musicPlaying = false;
    if (Clip(name) == nullptr) return;
    PlayedMusic.emplace_back(name);
    _musicPlaying = true;
    _musicLoops = loop;
    _musicLength = ClipLength(name);
    _musicElapsed = 0;
}

void NullAudio::StopMusic() { _musicPlaying = false; }

double NullAudio::ClipLength(std::string_view name) {
    AudioClipFile::Info* clip = Clip(name);
    if (clip == nullptr) return 0;
    if (!clip->Length) {
        DebugLog::Warning("Length of sound clip " + clip->Path + " unknown without a sound device");
        // With a length of 0, a one-shot track ends at the first Advance that isn't paused.
        clip->Length = 0.0;  // said once
    }
    return *clip->Length;
}

void NullAudio::Advance(double seconds) {
    if (!_musicPlaying || _musicLoops || _paused) return;
    _musicElapsed += seconds;
    if (_musicElapsed >= _musicLength) _musicPlaying = false;
}

namespace {
IAudio* currentAudio = nullptr;
}  // namespace

IAudio& CurrentAudio() {
    static NullAudio silent;
    return currentAudio != nullptr ? *currentAudio : silent;
}

// The caller must keep the object alive until another one, or nullptr, is set.
void SetCurrentAudio(IAudio* audio) { currentAudio = audio; }

}  // namespace velmora
