#include "game/ui/TallSpread.hpp"

#include <algorithm>
#include <cmath>

#include "platform/widgets/Anchor.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"

namespace velmora {

void TallSpread::Start() {
    _cards.clear();
    for (SceneObject* group : Groups)
        if (group != nullptr)
            for (SceneObject* card : group->Children()) _cards.push_back({card, card->LocalPosition->y});
    _applied = Layout{};
    Update();
}

void TallSpread::Update() {
    const Scene& scene = GetScene();
    const float height = static_cast<float>(scene.ScreenHeight()) * scene.UnitsPerPixel();
    const float raised = Navigation != nullptr ? Navigation->LocalPosition->y : 0;
    const float banner = Bottom != nullptr ? Bottom->RelativeOffset.y * height : 0;
    const Layout layout{height, raised, banner};
    if (layout == _applied) return;
    _applied = layout;
    // Half of the spare height goes to each end; with none to spare this is 0.
    const float extra = std::max(0.0f, height - banner - DesignHeight) * 0.5f;
    // The bottom edge never rises above AreaBottom: with raised at 50 and extra at 20 it stays
    // there instead of going 30 higher.
    const float top = AreaTop + extra, bottom = std::min(AreaBottom - extra + raised, AreaBottom);
    const float k = (top - bottom) / (AreaTop - AreaBottom);
    // Scales from the recorded y, not the current one, so repeated layout changes do not add up.
    for (const Card& card : _cards) card.Object->LocalPosition.Set(&Vector3::y, bottom + (card.Y - AreaBottom) * k);
}

void TallSpread::Describe(FieldTable<TallSpread>& f) {
    f.Field("Groups", &TallSpread::Groups);
    f.Field("Navigation", &TallSpread::Navigation);
    f.Field("Bottom", &TallSpread::Bottom);
}

}  // namespace velmora
