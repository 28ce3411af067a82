#pragma once
// The game's one door to advertising; it knows no network, only the mediation manager. At its
// start it shows the banner as soon as any network has one and asks for it once more ten
// seconds later; 55 s after the start it announces the run's one interstitial in the comment
// line and shows it 5 s later, unless a rewarded video has already paid in this run; the video
// button plays a rewarded video, whose reward becomes Engine::VideoAdsReward one second after
// the network reports it. Frame loop only: the reward arrives through ThreadSaveExecutor.
#include <memory>
#include <string>

#include "game/engine/Script.hpp"

namespace velmora {

class AdManager;
class Anchor;
class Engine;
template <class T> class FieldTable;
template <class T> class MethodTable;

class Ads : public Script {
public:
    static constexpr double InterstitialNoticeAt = 55;
    static constexpr double InterstitialNotice = 5;
    static constexpr double BannerPoll = 1;
    static constexpr double BannerRepeat = 10;
    static constexpr float RewardDelay = 1.0f;

    velmora::Engine* Engine = nullptr;
    velmora::AdManager* AdManager = nullptr;
    Anchor* BottomAnchor = nullptr;

    // True when the mediation manager has a rewarded video ready; false without a manager.
    static bool IsReady();

    void ShowAdVideo();
    // The reward handler: runs on the frame loop when a network reported the reward.
    void OnReward(const std::string& adapter, const std::string& reward, float amount);
    void SetBottomOffset(float offset);
    // A rewarded video has paid in this run; the run's interstitial is off.
    bool SkipInterstitial() const { return _skipInterstitial; }

    void Start() override;
    static void Describe(FieldTable<Ads>& f);
    static void BindMethods(MethodTable<Ads>& m);

private:
    // A step of a timed sequence `seconds` of game time from now; dropped if this component goes.
    void Wait(double seconds, void (Ads::*step)());
    void InterstitialCheck();
    void InterstitialShow();
    void ShowBanner();
    void BannerAgain();

    bool _skipInterstitial = false;
    std::shared_ptr<Ads*> _self = std::make_shared<Ads*>(this);
};

}  // namespace velmora
