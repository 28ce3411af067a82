#include "game/ui/ReadySignals.hpp"

#include "game/engine/BuyButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"

namespace velmora {

namespace {

// The walk starts at the object itself, so a page counts as being under itself.
bool Under(const SceneObject& object, const SceneObject* page) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent())
        if (o == page) return true;
    return false;
}

bool Open(const GameButton* button) { return button != nullptr && button->Object().ActiveInHierarchy() && button->GetEnabled(); }

}  // namespace

void ReadySignals::Start() {
    // A null page still adds an empty list below, which keeps _projects[i] in step with
    // Engine->Pages[i].
    _projects.clear();
    if (Engine == nullptr) return;
    for (SceneObject* page : Engine->Pages)
        _projects.push_back(page != nullptr ? page->GetComponentsInChildren<BuyButton>(true) : std::vector<BuyButton*>{});
}

bool ReadySignals::PageReady(size_t index) const {
    if (Engine == nullptr || index >= Engine->Pages.size() || Engine->Pages[index] == nullptr) return false;
    const SceneObject* page = Engine->Pages[index];
    // _projects stays empty until Start has run with an Engine; until then only the Ready buttons
    // and the bribe can count.
    if (index < _projects.size())
        for (const BuyButton* b : _projects[index])
            if (Open(b)) return true;
    for (const GameButton* b : Ready)
        if (Open(b) && Under(b->Object(), page)) return true;
    // The bribe's button also opens to ask for one; only a bribe asked for is there to take.
    return Open(BribeButton) && Under(BribeButton->Object(), page) && Profile::Get(Data::Взятка_предложена) == 1;
}

void ReadySignals::Update() {
    _wait -= GetScene().DeltaTime();
    if (_wait > 0) return;
    // The wait restarts at the full Period without carrying over the excess, so a frame of 0.6 s
    // still gives one look, not two.
    _wait = Period;
    for (size_t i = 0; i < Badges.size(); ++i) {
        if (Badges[i] == nullptr) continue;
        const bool ready = PageReady(i);
        if (Badges[i]->ActiveSelf() != ready) Badges[i]->SetActive(ready);
    }
    for (size_t i = 0; i < Timed.size(); ++i) {
        const bool ready = Open(Timed[i]);
        // Timed and ReadyShown pair up by index. An entry already in the right state is skipped,
        // so its labels are localized only on a change.
        if (i >= ReadyShown.size() || ReadyShown[i] == nullptr || ReadyShown[i]->ActiveSelf() == ready) continue;
        ReadyShown[i]->SetActive(ready);
        // Its caption in the current language from the first frame shown.
        for (Label* label : ReadyShown[i]->GetComponentsInChildren<Label>(true)) label->Localize();
    }
}

void ReadySignals::Describe(FieldTable<ReadySignals>& f) {
    f.Field("Engine", &ReadySignals::Engine);
    f.Field("Badges", &ReadySignals::Badges);
    f.Field("Ready", &ReadySignals::Ready);
    f.Field("BribeButton", &ReadySignals::BribeButton);
    f.Field("Timed", &ReadySignals::Timed);
    f.Field("ReadyShown", &ReadySignals::ReadyShown);
}

}  // namespace velmora
