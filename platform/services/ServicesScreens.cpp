#include "platform/services/ServicesScreens.hpp"

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

void ServicesScreens::Deliver(std::function<void()> answer) {
    Scene* scene = Scene::CurrentOrNull();
    if (scene == nullptr) return DebugLog::Error("Game services: no scene to answer on; the answer is lost");
    scene->Post(std::move(answer));
}

void ServicesScreens::SetConsole(std::vector<AchievementInfo> achievements, std::vector<LeaderboardInfo> leaderboards) {
    _achievements = std::move(achievements);
    _leaderboards = std::move(leaderboards);
    Changed();
}

std::vector<ServicesScreens::AchievementRow> ServicesScreens::RowsOf(const std::map<std::string, DateTime>& unlocked) const {
    std::vector<AchievementRow> rows;
    for (const AchievementInfo& info : _achievements) {
        AchievementRow row{info, std::nullopt};
        if (auto it = unlocked.find(info.Id); it != unlocked.end()) row.Unlocked = it->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool ServicesScreens::PickSlot(size_t index) {
    if (_screen != Screen::Picker || index >= _pickerSlots.size()) return false;
    SavedGameMetadata picked = _pickerSlots[index];
    IGameServices::SelectCallback callback = std::move(_pickerCallback);
    _pickerCallback = nullptr;
    _screen = Screen::None;
    Changed();
    Deliver([callback, picked] { callback(SelectUIStatus::SavedGameSelected, picked); });
    return true;
}

void ServicesScreens::CloseScreen() {
    if (_screen == Screen::None) return;
    const bool picker = _screen == Screen::Picker;
    _screen = Screen::None;
    Changed();
    if (!picker) return;
    IGameServices::SelectCallback callback = std::move(_pickerCallback);
    _pickerCallback = nullptr;
    Deliver([callback] { callback(SelectUIStatus::UserClosedUI, {}); });
}

}  // namespace velmora
