#include "game/ads/AdBannerSpace.hpp"

#include <cmath>

#include "game/ads/Ads.hpp"
#include "game/ui/ScreenManager.hpp"
#include "platform/widgets/Anchor.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "platform/ads/AdDisplay.hpp"

namespace velmora {

void AdBannerSpace::Update() {
    const AdDisplay& display = AdDisplay::Instance();
    const Scene& scene = GetScene();
    // Worked out again only when the banners or the screen changed.
    if (const uint64_t changes = display.BannerChanges(); changes != _bannerSeen) {
        _bannerSeen = changes;
        _banner = !display.BannerNetwork().empty();
    }
    if (scene.ScreenWidth() != _screenWidth || scene.ScreenHeight() != _screenHeight) {
        _screenWidth = scene.ScreenWidth();
        _screenHeight = scene.ScreenHeight();
        _shape = _screenHeight > 0 ? ScreenManager::DesignHeightFor(static_cast<float>(_screenWidth) / static_cast<float>(_screenHeight)) : 0;
    }
    const bool banner = _banner;
    const int shape = _shape;
    if (Ads == nullptr) return;
    // The design height is held to what the shape and the strip ask for, whoever set it last:
    // a screen adapted again after a resize (ScreenManager) starts from the shape alone.
    if (UIRoot != nullptr && shape > 0) {
        const int wanted = banner ? static_cast<int>(std::lround(static_cast<float>(shape) / (1.0f - Offset))) : shape;
        if (UIRoot->DesignHeight != wanted) UIRoot->DesignHeight = wanted;
    }
    if (banner == _raised) return;
    _raised = banner;
    if (Center != nullptr) {
        Center->RelativeOffset = Vector3{0, banner ? Offset * 0.5f : 0.0f, 0};
        Center->Apply();
    }
    Ads->SetBottomOffset(banner ? Offset : 0.0f);
}

void AdBannerSpace::Describe(FieldTable<AdBannerSpace>& f) {
    f.Field("Ads", &AdBannerSpace::Ads);
    f.Field("Offset", &AdBannerSpace::Offset);
    f.Field("UIRoot", &AdBannerSpace::UIRoot);
    f.Field("Center", &AdBannerSpace::Center);
}

}  // namespace velmora
