#include "game/ads/AdAdapter.hpp"

#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/scene/FieldTable.hpp"

namespace velmora {

bool AdAdapter::Initialized() const {
    std::lock_guard lock(_rewardMutex);
    return _initialized;
}

void AdAdapter::SetInitialized(bool value) {
    std::lock_guard lock(_rewardMutex);
    _initialized = value;
}

void AdAdapter::ShowRewarded(RewardCallback callback) { SetRewardAction(std::move(callback)); }

void AdAdapter::SetRewardAction(RewardCallback callback) {
    std::lock_guard lock(_rewardMutex);
    _rewardAction = std::move(callback);
}

bool AdAdapter::RewardPending() const {
    std::lock_guard lock(_rewardMutex);
    return static_cast<bool>(_rewardAction);
}

void AdAdapter::GiveReward(const std::string& reward, float amount) {
    RewardCallback action;
    {
        std::lock_guard lock(_rewardMutex);
        action = std::move(_rewardAction);
        // A moved-from std::function has an unspecified value, so this line is what makes
        // RewardPending false and a second report find nothing.
        _rewardAction = nullptr;
    }
    if (!action) return;
    // Queued with the mutex released, since the mutex is not recursive and the action may call
    // ShowRewarded again.
    ThreadSaveExecutor::Execute([action = std::move(action), provider = ProviderName(), reward, amount] {
        action(provider, reward, amount);
    });
}

void AdAdapter::Describe(FieldTable<AdAdapter>& f) {
    f.Field("AndroidKey", &AdAdapter::AndroidKey);
    f.Field("AndroidPlacements", &AdAdapter::AndroidPlacements);
    f.Field("IOSKey", &AdAdapter::IOSKey);
    f.Field("IOSPlacements", &AdAdapter::IOSPlacements);
}

}  // namespace velmora
