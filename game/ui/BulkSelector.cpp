#include "game/ui/BulkSelector.hpp"

#include "game/engine/BuyButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/SceneObject.hpp"

namespace velmora {

void BulkSelector::Start() {
    _tiles.clear();
    if (Engine != nullptr)
        for (SceneObject* page : Engine->Pages)
            _tiles.push_back(page != nullptr && !page->GetComponentsInChildren<BuyButton>(true).empty());
    ShowChoice();
    Update();
}

void BulkSelector::Update() {
    if (Panel == nullptr || Engine == nullptr) return;
    const auto page = static_cast<size_t>(Engine->PageShown());
    const bool shown = page < _tiles.size() && _tiles[page];
    if (Panel->ActiveSelf() != shown) Panel->SetActive(shown);
}

void BulkSelector::Select(const std::string& amount) {
    Engine::SetBulkAmount(amount == "Max" ? Engine::BulkMax : amount == "10" ? 10 : amount == "100" ? 100 : 1);
    ShowChoice();
    if (Engine != nullptr) Engine->UpdateState();
}

void BulkSelector::ShowChoice() {
    if (Marker == nullptr) return;
    const int amount = Engine::BulkAmount();
    const char* param = amount == Engine::BulkMax ? "Max" : amount == 10 ? "10" : amount == 100 ? "100" : "1";
    for (GameButton* choice : Choices) {
        if (choice == nullptr || choice->Params != param) continue;
        const Vector3 at = choice->Object().LocalPosition;
        Marker->LocalPosition = Vector3{at.x, at.y + MarkerOffset, at.z};
    }
}

void BulkSelector::Describe(FieldTable<BulkSelector>& f) {
    f.Field("Engine", &BulkSelector::Engine);
    f.Field("Panel", &BulkSelector::Panel);
    f.Field("Choices", &BulkSelector::Choices);
    f.Field("Marker", &BulkSelector::Marker);
    f.Field("MarkerOffset", &BulkSelector::MarkerOffset);
}

void BulkSelector::BindMethods(MethodTable<BulkSelector>& m) { m.Bind("Select", &BulkSelector::Select); }

}  // namespace velmora
