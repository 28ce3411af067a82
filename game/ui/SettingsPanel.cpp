#include "game/ui/SettingsPanel.hpp"

#include "game/economy/Extensions.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/Input.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/widgets/Label.hpp"
#include "runtime/Format.hpp"

namespace velmora {

namespace {

void Write(Label* label, const std::string& text) {
    if (label != nullptr && label->GetText() != text) Extensions::SetText(*label, text);
}

std::string Money(Data data) {
    return Format(Extensions::Localize("{0} %Рублей%"), {Extensions::ToPriceLong(Profile::Get(data))});
}

// A count, whole and grouped as the language writes numbers.
std::string Count(Data data) {
    try {
        return Format("{0:N0}", {Decimal::Round(Profile::Get(data), 0)});
    } catch (const std::exception&) {
        return Profile::Get(data).ToString();  // a damaged count is shown as it is stored
    }
}

}  // namespace

void SettingsPanel::Start() {
    if (Panel != nullptr) Panel->SetActive(false);
    Show();
    WantsUpdate(false);
}

bool SettingsPanel::IsOpen() const { return Panel != nullptr && Panel->ActiveSelf(); }

void SettingsPanel::Open() {
    if (Panel == nullptr) return;
    Panel->SetActive(true);
    for (Label* label : Panel->GetComponentsInChildren<Label>(true)) label->Localize();
    GetScene().GetInput().SetHeldByOverlay(true);
    Show();
    _wait = Period;
    WantsUpdate(true);
}

void SettingsPanel::Close() {
    if (Panel == nullptr || !Panel->ActiveSelf()) return;
    Panel->SetActive(false);
    GetScene().GetInput().SetHeldByOverlay(false);
    WantsUpdate(false);
}

void SettingsPanel::Update() {
    if (!IsOpen()) return WantsUpdate(false);
    if (GetScene().GetInput().TakeKey("Escape")) return Close();
    _wait -= GetScene().DeltaTime();
    if (_wait > 0) return;
    _wait = Period;
    Show();  // the time played goes on
}

void SettingsPanel::EffectsDown() {
    AudioPlayer::SetEffectsVolume(AudioPlayer::EffectsVolume() - AudioPlayer::VolumeStep);
    Show();
}

void SettingsPanel::EffectsUp() {
    AudioPlayer::SetEffectsVolume(AudioPlayer::EffectsVolume() + AudioPlayer::VolumeStep);
    Show();
}

void SettingsPanel::HymnDown() {
    AudioPlayer::SetHymnVolume(AudioPlayer::HymnVolume() - AudioPlayer::VolumeStep);
    Show();
}

void SettingsPanel::HymnUp() {
    AudioPlayer::SetHymnVolume(AudioPlayer::HymnVolume() + AudioPlayer::VolumeStep);
    Show();
}

std::string SettingsPanel::PlayedText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t minutes = seconds / 60;
    return Format(Extensions::Localize("%Стат_время_значение%"), {minutes / 1440, minutes / 60 % 24, minutes % 60});
}

void SettingsPanel::Show() {
    Write(EffectsVolume, std::to_string(AudioPlayer::EffectsVolume()) + "%");
    Write(HymnVolume, std::to_string(AudioPlayer::HymnVolume()) + "%");
    int64_t played = 0;
    try {
        played = TimeHelper::TimeSecondsUtc() - (Profile::Get(Data::StartTime)).ToInt64();
    } catch (const std::exception&) {
        played = 0;  // a start time past the 64-bit range is no time at all
    }
    Write(Played, PlayedText(played));
    Write(Taps, Count(Data::Кликер));
    Write(Stolen, Money(Data::Украдено));
    Write(Kickbacks, Money(Data::Откачено));
    Write(Rackets, Count(Data::RacketPerformed));
    Write(Bribes, Money(Data::Взятка));
    Write(Forex, Money(Data::Фондовый_рынок_получено));
}

void SettingsPanel::Describe(FieldTable<SettingsPanel>& f) {
    f.Field("Panel", &SettingsPanel::Panel);
    f.Field("Opener", &SettingsPanel::Opener);
    f.Field("Closer", &SettingsPanel::Closer);
    f.Field("AudioPlayer", &SettingsPanel::AudioPlayer);
    f.Field("EffectsVolume", &SettingsPanel::EffectsVolume);
    f.Field("HymnVolume", &SettingsPanel::HymnVolume);
    f.Field("Played", &SettingsPanel::Played);
    f.Field("Taps", &SettingsPanel::Taps);
    f.Field("Stolen", &SettingsPanel::Stolen);
    f.Field("Kickbacks", &SettingsPanel::Kickbacks);
    f.Field("Rackets", &SettingsPanel::Rackets);
    f.Field("Bribes", &SettingsPanel::Bribes);
    f.Field("Forex", &SettingsPanel::Forex);
}

void SettingsPanel::BindMethods(MethodTable<SettingsPanel>& m) {
    m.Bind("Open", &SettingsPanel::Open);
    m.Bind("Close", &SettingsPanel::Close);
    m.Bind("EffectsDown", &SettingsPanel::EffectsDown);
    m.Bind("EffectsUp", &SettingsPanel::EffectsUp);
    m.Bind("HymnDown", &SettingsPanel::HymnDown);
    m.Bind("HymnUp", &SettingsPanel::HymnUp);
}

}  // namespace velmora
