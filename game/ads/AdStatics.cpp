#include "game/ads/AdStatics.hpp"

#include "game/ads/AdManager.hpp"
#include "game/ads/AdapterAdMob.hpp"
#include "game/ads/AdapterIronSource.hpp"
#include "game/ads/AdapterYandexAds.hpp"
#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/RemoteConfigService.hpp"
#include "platform/ads/AdDisplay.hpp"

namespace velmora {

void ClearAdStatics() {
    RemoteConfigService::Reset();
    ThreadSaveExecutor::Clear();
    AdManager::ClearStatics();
    AdapterAdMob::ClearStatics();
    AdapterIronSource::ClearStatics();
    AdapterYandexAds::ClearStatics();
    AdDisplay::Instance().Reset();
}

}  // namespace velmora
