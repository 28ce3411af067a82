#include "game/ads/AdStatics.hpp"

#include "game/ads/AdManager.hpp"
#include "game/ads/AdapterAdMob.hpp"
#include "game/ads/AdapterIronSource.hpp"
#include "game/ads/AdapterYandexAds.hpp"
#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/ads/RemoteConfigService.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/ads/SdkThread.hpp"

namespace velmora {

void ClearAdStatics() {
    RemoteConfigService::Reset();
    ThreadSaveExecutor::Clear();
    AdManager::ClearStatics();
    AdapterAdMob::ClearStatics();
    AdapterIronSource::ClearStatics();
    AdapterYandexAds::ClearStatics();
    AdDisplay::Instance().Reset();
    SdkThread::AdvanceClock(0);  // a new scene's game time starts at 0
}

}  // namespace velmora
