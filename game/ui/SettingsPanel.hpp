#pragma once
// The panel of the settings page's "Sound and statistics" button, over the game: the two volumes of the sound (the
// effects' and the hymn's, AudioPlayer) with their - and + buttons, and the player's
// statistics, read from what the profile already keeps:
//   time played       now less StartTime (the played time of a cloud save)
//   taps              Кликер
//   stolen, kickbacks Украдено, Откачено (all-time)
//   rackets           RacketPerformed
//   bribes            Взятка (the all-time amount: their number is not kept)
//   forex             Фондовый_рынок_получено (the winnings: the steps taken are not kept)
// The best balance is not kept anywhere, so it is not shown. While the panel is up it holds the
// touches and keys as the game services' screens do (Input::SetHeldByOverlay); Escape closes it.
#include <cstdint>
#include <string>

#include "game/engine/Script.hpp"

namespace velmora {

class AudioPlayer;
class GameButton;
class Label;
template <class T> class FieldTable;
template <class T> class MethodTable;

class SettingsPanel : public Script {
public:
    // The statistics are written again this often while the panel is up (seconds of game time).
    static constexpr float Period = 1.0f;

    SceneObject* Panel = nullptr;
    GameButton* Opener = nullptr;  // the settings page's button that opens it
    GameButton* Closer = nullptr;  // the panel's close button
    velmora::AudioPlayer* AudioPlayer = nullptr;
    Label* EffectsVolume = nullptr;
    Label* HymnVolume = nullptr;
    Label* Played = nullptr;
    Label* Taps = nullptr;
    Label* Stolen = nullptr;
    Label* Kickbacks = nullptr;
    Label* Rackets = nullptr;
    Label* Bribes = nullptr;
    Label* Forex = nullptr;

    void Open();
    void Close();
    bool IsOpen() const;
    void EffectsDown();
    void EffectsUp();
    void HymnDown();
    void HymnUp();
    // Every label of the panel from the preferences and the profile.
    void Show();
    // "3 d 4 h 5 min" of a count of seconds (below 0: 0), in the current language.
    static std::string PlayedText(int64_t seconds);

    void Start() override;
    void Update() override;
    static void Describe(FieldTable<SettingsPanel>& f);
    static void BindMethods(MethodTable<SettingsPanel>& m);

private:
    float _wait = 0;
};

}  // namespace velmora
