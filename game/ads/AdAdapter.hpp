#pragma once
// The base of the ad-network adapters: what the mediation manager asks of a network. A network
// that does not say has nothing ready and shows nothing. GiveReward is the one road of a reward
// to the game: from any thread, through ThreadSaveExecutor to the frame loop, at most once per
// ShowRewarded.
#include <functional>
#include <mutex>
#include <string>

#include "game/ads/Logger.hpp"
#include "game/ads/Placements.hpp"

namespace velmora {

template <class T> class FieldTable;

class AdAdapter : public Logger {
public:
    // (provider name, reward, amount)
    using RewardCallback = std::function<void(const std::string&, const std::string&, float)>;

    std::string AndroidKey;
    velmora::Placements AndroidPlacements;
    std::string IOSKey;
    velmora::Placements IOSPlacements;

    const std::string& Key() const { return AndroidKey; }
    const velmora::Placements& GetPlacements() const { return AndroidPlacements; }

    // The network's name in the waterfalls; empty for none (it matches no entry).
    virtual std::string ProviderName() const { return {}; }
    // The SDK has been initialised; written by SDK callbacks, read on the frame loop.
    bool Initialized() const;
    void SetInitialized(bool value);

    virtual void Initialize() {}
    virtual bool IsReadyInterstitial() { return false; }
    virtual bool IsReadyRewarded() { return false; }
    virtual bool IsReadyBanner() { return false; }
    virtual void ShowInterstitial() {}
    // Keeps `callback` as the reward of the video being shown (replacing one still pending).
    virtual void ShowRewarded(RewardCallback callback);
    virtual void ShowBanner() {}
    virtual void HideBanner() {}

    // The SDK reported the reward: the pending callback, if any, is taken (so a second report,
    // on this or any other thread, finds none) and queued to run on the frame loop with
    // (ProviderName, reward, amount).
    void GiveReward(const std::string& reward, float amount);
    bool RewardPending() const;

    std::string_view ClassName() const override { return "AdAdapter"; }
    static void Describe(FieldTable<AdAdapter>& f);

protected:
    void SetRewardAction(RewardCallback callback);

private:
    mutable std::mutex _rewardMutex;
    RewardCallback _rewardAction;
    bool _initialized = false;
};

}  // namespace velmora
