#include "game/ui/TapFeedback.hpp"

#include <algorithm>

#include "game/economy/Price.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

void TapFeedback::Start() {
    _floats.assign(Floats.size(), Float{});
    for (size_t i = 0; i < Floats.size(); ++i)
        if (Floats[i] != nullptr) {
            _floats[i].StartY = Floats[i]->Object().LocalPosition->y;
            Floats[i]->Object().SetActive(false);
        }
}

// Takes the labels in turn, so when all are in flight the one started longest ago is restarted.
// The turn moves on even past a null label, and that gain is then not displayed.
void TapFeedback::Spawn(const Decimal& amount) {
    if (Floats.empty()) return;
    const size_t i = _next;
    _next = (_next + 1) % Floats.size();
    Label* label = Floats[i];
    if (label == nullptr) return;
    label->Text = "+" + Price(amount).ShortString;
    _floats[i].Age = 0;
    label->Object().LocalPosition.Set(&Vector3::y, _floats[i].StartY);
    label->Tint.Set(&Color::a, 1.0f);
    label->Object().SetActive(true);
    _flying = true;
}

void TapFeedback::Update() {
    // Read again only after the profile changed: an idle frame changes nothing.
    if (!_primed || Profile::Changes() != _changes) {
        _changes = Profile::Changes();
        const Decimal stolen = Profile::Get(Data::Украдено), taps = Profile::Get(Data::Кликер);
        // Only rises count: a new game or a loaded save starts the comparison again.
        if (_primed) {
            if (taps > _taps && AudioPlayer != nullptr) AudioPlayer->PlayTap();
            if (stolen > _stolen) Spawn(stolen - _stolen);
        }
        _primed = true;
        _stolen = stolen;
        _taps = taps;
    }
    if (!_flying) return;

    const float dt = GetScene().DeltaTime();
    // Set again below by each label still rising; once the last one ends, later frames return
    // before the loop.
    _flying = false;
    for (size_t i = 0; i < Floats.size(); ++i) {
        Label* label = Floats[i];
        Float& f = _floats[i];
        if (label == nullptr || !label->Object().ActiveSelf()) continue;
        f.Age += dt;
        if (f.Age >= Life) {
            label->Object().SetActive(false);
            continue;
        }
        const float k = f.Age / Life;
        label->Object().LocalPosition.Set(&Vector3::y, f.StartY + Rise * k);
        // Full opacity holds for the first third of the life, then falls evenly: k = 0.5 gives
        // 0.75, k = 1 gives 0.
        label->Tint.Set(&Color::a, std::clamp(1.5f * (1 - k), 0.0f, 1.0f));
        _flying = true;
    }
}

void TapFeedback::Describe(FieldTable<TapFeedback>& f) {
    f.Field("AudioPlayer", &TapFeedback::AudioPlayer);
    f.Field("Floats", &TapFeedback::Floats);
}

}  // namespace velmora
