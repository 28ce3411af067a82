#include "game/ui/AudioPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/economy/Extensions.hpp"
#include "game/engine/Engine.hpp"
#include "game/engine/Finder.hpp"
#include "game/engine/TaskScheduler.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/AudioSource.hpp"
#include "platform/Audio.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Preferences.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Sprite.hpp"
#include "runtime/Format.hpp"

namespace velmora {

// The shared pointer holds this object's address and dies with it, so a callback's lock() fails
// after destruction. The player must therefore stay at one address.
AudioPlayer::AudioPlayer() : _self(std::make_shared<AudioPlayer*>(this)) {}

AudioPlayer::~AudioPlayer() = default;

namespace {
int StoredVolume(std::string_view key) {
    const std::optional<int64_t> stored = CurrentPreferences().GetInt(key);
    if (!stored) return 100;
    if (*stored < 0 || *stored > 100) {
        DebugLog::Warning("AudioPlayer: the volume " + std::string(key) + " of " + std::to_string(*stored) +
                          " % is out of 0 … 100 and is read as the nearest end");
        return *stored < 0 ? 0 : 100;
    }
    return static_cast<int>(*stored);
}

void StoreVolume(std::string_view key, int percent) {
    CurrentPreferences().SetInt(key, std::clamp(percent, 0, 100));
    CurrentPreferences().Flush();
}
}  // namespace

int AudioPlayer::EffectsVolume() { return StoredVolume(EffectsVolumePreference); }
int AudioPlayer::HymnVolume() { return StoredVolume(HymnVolumePreference); }

void AudioPlayer::SetEffectsVolume(int percent) { StoreVolume(EffectsVolumePreference, percent); }

void AudioPlayer::SetHymnVolume(int percent) {
    StoreVolume(HymnVolumePreference, percent);
    CurrentAudio().SetMusicVolume(static_cast<float>(HymnVolume()) / 100.0f);
}

void AudioPlayer::Start() {
    CurrentAudio().SetMusicVolume(static_cast<float>(HymnVolume()) / 100.0f);
    _mute = Profile::Get(Data::Без_звука) == 1;
    UpdateMuteButton();
    if (HymnUnavailable != nullptr) HymnUnavailable->SetActive(Hymn != nullptr && !HymnPlayable());
    ShowHymnStatus();
}

void AudioPlayer::Update() {
    const bool playing = Hymn != nullptr && Hymn->IsPlaying();
    const int64_t left = playing ? static_cast<int64_t>(std::ceil(std::max(0.0, _hymnEnd - GetScene().Time()))) : -1;
    if (left != _shownLeft) ShowHymnStatus();
}

void AudioPlayer::ShowHymnStatus() {
    const bool playing = Hymn != nullptr && Hymn->IsPlaying();
    _shownLeft = playing ? static_cast<int64_t>(std::ceil(std::max(0.0, _hymnEnd - GetScene().Time()))) : -1;
    if (HymnStatus == nullptr) return;
    const bool unavailable = HymnUnavailable != nullptr && HymnUnavailable->ActiveSelf();
    if (unavailable) Extensions::SetText(*HymnStatus, "");
    else if (!playing) Extensions::SetLocalizedText(*HymnStatus, "%HymnIdle%");
    else
        Extensions::SetLocalizedText(*HymnStatus, "%HymnPlaying%",
                                     {Format("{0}:{1:D2}", {_shownLeft / 60, _shownLeft % 60})});
}

// The clip is loaded before its length is asked for; a length of 0 counts as not playable.
bool AudioPlayer::HymnPlayable() const {
    return Hymn != nullptr && CurrentAudio().LoadClip(Hymn->Clip) && Hymn->ClipLength() > 0;
}

void AudioPlayer::UpdateMuteButton() {
    if (MuteButton != nullptr) MuteButton->SpriteName = _mute ? "SoundOn" : "SoundOff";
}

void AudioPlayer::Mute() {
    // Any stored value other than 0 turns into 0, so the flag read back below is always a plain on
    // or off.
    Profile::Set(Data::Без_звука, Profile::Get(Data::Без_звука) == 0 ? 1 : 0);
    _mute = Profile::Get(Data::Без_звука) == 1;
    UpdateMuteButton();
}

void AudioPlayer::PlaySpecial() { PlayEffect("Special"); }
void AudioPlayer::PlayBuy() { PlayEffect("Buy"); }
void AudioPlayer::PlayMoneyMachine() { PlayEffect("MoneyMachine"); }
void AudioPlayer::PlayTap() { PlayEffect("Tap"); }

void AudioPlayer::PlayEffect(const std::string& path) {
    if (_mute) return;
    const int percent = EffectsVolume();
    if (percent == 0) return;  // as good as muted, and no source is held for it
    const std::string clip = std::string(ResourcePrefix) + path;
    IAudio& audio = CurrentAudio();
    if (!audio.LoadClip(clip)) return;  // the audio has said which file is missing
    // Each effect on a source of its own: effects overlap and never cut the hymn off.
    auto source = _sources.insert(_sources.end(), EffectSource{clip, EffectVolume * static_cast<float>(percent) / 100.0f});
    audio.PlayEffect(source->Clip, source->Volume);
    std::weak_ptr<AudioPlayer*> self = _self;
    GetScene().After(audio.ClipLength(clip), [self, source] {
        if (auto alive = self.lock()) (*alive)->_sources.erase(source);
    });
}

void AudioPlayer::PlayHymn() {
    if (Hymn == nullptr) {
        DebugLog::Warning("AudioPlayer: no hymn source in the scene");
        return;
    }
    if (Hymn->IsPlaying()) {
        Hymn->Stop();
        _stoped = true;  // no later playback of this run pays
        ShowHymnStatus();
        return;
    }
    if (!HymnPlayable()) {
        // Its length reads as 0: paying at its "end" would pay on every press.
        DebugLog::Warning("AudioPlayer: the hymn " + Hymn->Clip + " cannot be played and pays nothing");
        if (HymnUnavailable != nullptr) HymnUnavailable->SetActive(true);
        if (auto* engine = Finder::FindObjectOfType<Engine>()) engine->ShowComment("%HymnUnavailable%");
        ShowHymnStatus();
        return;
    }
    Hymn->Play();
    _hymnEnd = GetScene().Time() + Hymn->ClipLength();
    ShowHymnStatus();
    auto* scheduler = Finder::FindObjectOfType<TaskScheduler>();
    if (scheduler == nullptr) {
        DebugLog::Warning("AudioPlayer: no task scheduler in the scene, the hymn pays nothing");
        return;
    }
    std::weak_ptr<AudioPlayer*> self = _self;
    scheduler->CreateTask(
        [self] {
            auto alive = self.lock();
            if (!alive || (*alive)->_stoped) return;
            if (auto* engine = Finder::FindObjectOfType<Engine>()) engine->HymnListened();
        },
        static_cast<float>(Hymn->ClipLength()));
}

void AudioPlayer::Describe(FieldTable<AudioPlayer>& f) {
    f.Field("Hymn", &AudioPlayer::Hymn);
    f.Field("MuteButton", &AudioPlayer::MuteButton);
    f.Field("HymnUnavailable", &AudioPlayer::HymnUnavailable);
    f.Field("HymnStatus", &AudioPlayer::HymnStatus);
}

void AudioPlayer::BindMethods(MethodTable<AudioPlayer>& m) {
    m.Bind("Mute", &AudioPlayer::Mute);
    m.Bind("UpdateMuteButton", &AudioPlayer::UpdateMuteButton);
    m.Bind("PlaySpecial", &AudioPlayer::PlaySpecial);
    m.Bind("PlayBuy", &AudioPlayer::PlayBuy);
    m.Bind("PlayMoneyMachine", &AudioPlayer::PlayMoneyMachine);
    m.Bind("PlayEffect", &AudioPlayer::PlayEffect);
    m.Bind("PlayHymn", &AudioPlayer::PlayHymn);
    m.Bind("EffectsVolumeDown", &AudioPlayer::EffectsVolumeDown);
    m.Bind("EffectsVolumeUp", &AudioPlayer::EffectsVolumeUp);
    m.Bind("HymnVolumeDown", &AudioPlayer::HymnVolumeDown);
    m.Bind("HymnVolumeUp", &AudioPlayer::HymnVolumeUp);
}

}  // namespace velmora
