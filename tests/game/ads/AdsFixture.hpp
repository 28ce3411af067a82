#pragma once
// A fixture for the advertising tests: the game fixture's clock and scene, a debug log captured
// under a lock (the simulated SDKs log from their own threads), the ads' static state and the
// simulated networks' settings reset before and after, a data folder of the test's own, and
// frames that move the SDK clock with game time and let the SDK threads deliver what is due.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "game/ads/AdAdapter.hpp"
#include "game/ads/AdStatics.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/DebugLog.hpp"
#include "platform/ads/SdkThread.hpp"
#include "platform/ads/SimulatedNetwork.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {

class AdsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ClearAdStatics();
        SimulatedNetwork::ResetSettings();
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora_ads_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        DataFolder::SetOverride(Folder.string());
        DebugLog::SetSink([this](DebugLog::Level level, std::string_view line) {
            std::lock_guard lock(_logMutex);
            _lines.push_back((level == DebugLog::Level::Warning ? "Warning: " : level == DebugLog::Level::Error ? "Error: " : "") +
                             std::string(line));
        });
    }

    void TearDown() override {
        World.reset();  // the adapters stop their SDK threads
        Scene::SetCurrent(nullptr);
        ClearAdStatics();
        SimulatedNetwork::ResetSettings();
        DataFolder::SetOverride("");
        std::filesystem::remove_all(Folder);
        GameFixture::TearDown();
    }

    // Frames of 1/30 s: the clock, game time and the SDK clock move on; the SDK threads deliver
    // what is due before each frame runs (as the scene's AdScreen does when there is one).
    void Run(double seconds) {
        int frames = static_cast<int>(seconds * 30 + 0.5);
        for (int i = 0; i < frames; ++i) {
            Clock.Advance(TimeSpan::FromSecondsDouble(Frame));
            SdkThread::AdvanceClock(World->Time() + Frame);
            SdkThread::SettleAll();
            World->Frame(Frame);
        }
    }

    std::vector<std::string> Lines() const {
        std::lock_guard lock(_logMutex);
        return _lines;
    }
    bool Logged(const std::string& line) const {
        for (const auto& l : Lines())
            if (l == line) return true;
        return false;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : Lines()) n += l == line;
        return n;
    }
    void ClearLines() {
        std::lock_guard lock(_logMutex);
        _lines.clear();
    }

    std::filesystem::path Folder;

private:
    mutable std::mutex _logMutex;
    std::vector<std::string> _lines;
};

// A network whose readiness the test sets; it notes every call in a shared journal as
// "<name>.<operation>".
class FakeAdapter : public AdAdapter {
public:
    FakeAdapter(std::string name, std::vector<std::string>& journal) : Name(std::move(name)), _journal(journal) {}
    std::string Name;
    bool Interstitial = false, Rewarded = false, Banner = false;
    bool LogQueries = false;

    std::string ProviderName() const override { return Name; }
    std::string_view ClassName() const override { return "FakeAdapter"; }
    void Initialize() override { Note("Initialize"); }
    bool IsReadyInterstitial() override { return Query("IsReadyInterstitial", Interstitial); }
    bool IsReadyRewarded() override { return Query("IsReadyRewarded", Rewarded); }
    bool IsReadyBanner() override { return Query("IsReadyBanner", Banner); }
    void ShowInterstitial() override { Note("ShowInterstitial"); }
    void ShowRewarded(RewardCallback callback) override {
        Note("ShowRewarded");
        AdAdapter::ShowRewarded(std::move(callback));
    }
    void ShowBanner() override { Note("ShowBanner"); }
    void HideBanner() override { Note("HideBanner"); }

private:
    void Note(const std::string& what) { _journal.push_back((Name.empty() ? "?" : Name) + "." + what); }
    bool Query(const std::string& what, bool answer) {
        if (LogQueries) Note(what);
        return answer;
    }
    std::vector<std::string>& _journal;
};

}  // namespace velmora::testing
