#pragma once
// The game's sounds: three short effects for the game's actions, the player's mute choice
// (kept in the profile under Без_звука, 1 = muted) and the national hymn, whose complete
// playback is rewarded through Engine::HymnListened. Mute silences the effects only.
// The player's volumes for the effects and for the hymn (0 to 100 %, 100 by default) live in
// the preferences, not in the profile, like the other settings of the player's own; an effect
// plays at EffectVolume times its share, so 100 % is the rules' own volume.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "game/engine/Script.hpp"

namespace velmora {

class AudioSource;
class Label;
class Sprite;
template <class T> class FieldTable;
template <class T> class MethodTable;

class AudioPlayer : public Script {
public:
    static constexpr float EffectVolume = 0.5f;
    static constexpr std::string_view ResourcePrefix = "Audio/";
    static constexpr std::string_view EffectsVolumePreference = "EffectsVolume";
    static constexpr std::string_view HymnVolumePreference = "HymnVolume";
    static constexpr int VolumeStep = 10;  // percent a press of - or + moves

    AudioSource* Hymn = nullptr;  // the hymn's source, on this player's own object
    Sprite* MuteButton = nullptr;
    // Shown by the hymn button when the hymn cannot be played (a missing or damaged file).
    SceneObject* HymnUnavailable = nullptr;
    // What the hymn button does: how to earn its reward, or while it plays the time left and
    // that a second press stops it without one.
    Label* HymnStatus = nullptr;

    AudioPlayer();
    ~AudioPlayer() override;

    // Toggles Без_звука between 0 and 1 (any other stored value counts as 0).
    void Mute();
    // "SoundOn" while muted, "SoundOff" otherwise: the button shows what a press will do.
    void UpdateMuteButton();
    void PlaySpecial();
    void PlayBuy();
    void PlayMoneyMachine();
    void PlayTap();  // each accepted tap of the action button (TapFeedback)
    // The clip "Audio/" + path once at volume 0.5 on a source of its own, which goes again
    // after the clip's length. Nothing while muted or when the clip has no file.
    void PlayEffect(const std::string& path);
    // Starts the hymn (the reward follows at its end unless it was ever stopped in this run),
    // or stops it when it is playing. A hymn that cannot be played pays nothing: the comment
    // line and the button say so.
    void PlayHymn();
    // The hymn's clip has a file and a known length above 0.
    bool HymnPlayable() const;

    bool IsMuted() const { return _mute; }

    // Percent, 0 to 100, as the preferences hold them (100 when unset; a stored value out of
    // range is brought into it).
    static int EffectsVolume();
    static int HymnVolume();
    // Clamped to 0 … 100, kept in the preferences; the hymn's at once, even while it plays.
    static void SetEffectsVolume(int percent);
    static void SetHymnVolume(int percent);
    // The settings' buttons: VolumeStep down or up.
    void EffectsVolumeDown() { SetEffectsVolume(EffectsVolume() - VolumeStep); }
    void EffectsVolumeUp() { SetEffectsVolume(EffectsVolume() + VolumeStep); }
    void HymnVolumeDown() { SetHymnVolume(HymnVolume() - VolumeStep); }
    void HymnVolumeUp() { SetHymnVolume(HymnVolume() + VolumeStep); }
    // The effect sources still playing.
    size_t EffectSources() const { return _sources.size(); }

    void Start() override;
    // The hymn's status, once a second of its playback.
    void Update() override;
    // The status text again (at start, on each change and in the current language).
    void ShowHymnStatus();
    static void Describe(FieldTable<AudioPlayer>& f);
    static void BindMethods(MethodTable<AudioPlayer>& m);

private:
    struct EffectSource {
        std::string Clip;
        float Volume;
    };

    bool _mute = false;
    bool _stoped = false;
    double _hymnEnd = 0;     // the scene's time at the end of the hymn playing
    int64_t _shownLeft = -1;  // the seconds left last written, -1: the idle text
    std::list<EffectSource> _sources;
    // Lets delayed calls still queued in the scene see that this component is gone.
    std::shared_ptr<AudioPlayer*> _self;
};

}  // namespace velmora
