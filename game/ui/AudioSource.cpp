#include "game/ui/AudioSource.hpp"

#include "platform/Audio.hpp"
#include "platform/scene/FieldTable.hpp"

namespace velmora {

void AudioSource::Play() {
    CurrentAudio().PlayMusic(Clip, false);
    _started = true;
}

void AudioSource::Stop() {
    // A source that never started leaves the channel's music alone.
    if (IsPlaying()) CurrentAudio().StopMusic();
    _started = false;
}

bool AudioSource::IsPlaying() const { return _started && CurrentAudio().IsMusicPlaying(); }

double AudioSource::ClipLength() const { return CurrentAudio().ClipLength(Clip); }

void AudioSource::Describe(FieldTable<AudioSource>& f) { f.Field("Clip", &AudioSource::Clip); }

}  // namespace velmora
