#include "game/ads/Ads.hpp"

#include "game/ads/AdManager.hpp"

namespace velmora {

bool Ads::IsReady() { return AdManager::Instance != nullptr && AdManager::Instance->IsReadyRewarded(); }

}  // namespace velmora
