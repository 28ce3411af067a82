#include "game/ads/AdManager.hpp"

#include "game/ads/AdAdapter.hpp"
#include "platform/FieldTable.hpp"

namespace velmora {

AdManager::AdManager() { Instance = this; }

AdManager::~AdManager() {
    if (Instance == this) Instance = nullptr;
}

bool AdManager::IsReadyRewarded() const {
    for (AdAdapter* adapter : Adapters)
        if (adapter != nullptr && adapter->IsReadyRewarded()) return true;
    return false;
}

void AdManager::Describe(FieldTable<AdManager>& f) { f.Field("Adapters", &AdManager::Adapters); }

}  // namespace velmora
