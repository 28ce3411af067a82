#pragma once
// What the simulated ad networks put on the screen: at most one full-screen ad at a time and
// the banners. The full-screen ad belongs to the frame loop; the banners may be switched from
// any thread (a network shows a banner when its load ends, on the network's thread). A full-screen ad counts down on game time (Advance); an
// interstitial can be closed once its countdown is over, a rewarded video at any time, and
// closing it before the end skips it. The AdScreen component draws this state.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace velmora {

class AdDisplay {
public:
    struct Ad {
        std::string Network;
        bool Rewarded = false;
        double Length = 5;
        std::function<void()> OnEnd;               // the countdown reached its end
        std::function<void(bool ended)> OnClosed;  // closed, after its end or skipped before it
        const void* Source = nullptr;  // the network that shows it
    };

    static AdDisplay& Instance();

    // False (nothing changes) while another full-screen ad is on screen.
    bool Present(Ad ad);
    bool Showing() const { return _showing; }
    const std::string& Network() const { return _ad.Network; }
    bool Rewarded() const { return _ad.Rewarded; }
    bool Ended() const { return _ended; }
    double SecondsLeft() const;
    // The close button is there: a rewarded video at any time, an interstitial after its end.
    bool Closable() const { return _showing && (_ad.Rewarded || _ended); }

    // Counts the shown ad down by `seconds`; at its end OnEnd runs once.
    void Advance(double seconds);
    // Plays the shown ad to its end now.
    void Finish();
    // The close button: false when there is none (no ad, or an interstitial still counting)
    // unless `force` (the host's skip). OnClosed runs with whether the end was reached.
    bool Close(bool force = false);
    // A network going away: its ad leaves the screen and its banners go, with no callback.
    void Withdraw(const void* source);

    // One banner (`banner` tells the banners of a network apart) on or off the screen.
    void SetBanner(const void* source, const void* banner, const std::string& network, bool visible);
    // The network of the banner on screen (the first shown of those visible), "" for none.
    std::string BannerNetwork() const;
    // Goes up with every change of the banners: a frame's readers keep BannerNetwork while it stays.
    uint64_t BannerChanges() const { return _bannerChanges.load(std::memory_order_acquire); }

    // Empty screen (a restart).
    void Reset();

private:
    struct Banner {
        const void* Source;
        const void* Id;
        std::string Network;
    };
    mutable std::mutex _bannerMutex;
    Ad _ad;
    bool _showing = false;
    bool _ended = false;
    double _elapsed = 0;
    std::vector<Banner> _banners;
    std::atomic<bool> _anyBanner{false};  // !_banners.empty(), set under _bannerMutex
    std::atomic<uint64_t> _bannerChanges{0};  // raised under _bannerMutex
};

}  // namespace velmora
