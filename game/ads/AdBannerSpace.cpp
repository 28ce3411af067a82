#include "game/ads/AdBannerSpace.hpp"

#include "game/ads/Ads.hpp"
#include "platform/FieldTable.hpp"
#include "platform/ads/AdDisplay.hpp"

namespace velmora {

void AdBannerSpace::Update() {
    bool banner = !AdDisplay::Instance().BannerNetwork().empty();
    if (Ads == nullptr || banner == _raised) return;
    _raised = banner;
    Ads->SetBottomOffset(banner ? Offset : 0.0f);
}

void AdBannerSpace::Describe(FieldTable<AdBannerSpace>& f) {
    f.Field("Ads", &AdBannerSpace::Ads);
    f.Field("Offset", &AdBannerSpace::Offset);
}

}  // namespace velmora
