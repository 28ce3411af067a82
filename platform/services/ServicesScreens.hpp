#pragma once
// What the game-services screens (the slot picker, achievements, leaderboards and, with a
// server, "Play on another computer") show, and what the player does on them: the state that
// GameServicesScreens draws and the scripted host reads. Each backend is one; the screen shown,
// the picker's slots and answer and the console's tables are kept here, the same for all.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameServices.hpp"

namespace velmora {

class ServicesScreens {
public:
    enum class Screen { None, Picker, Achievements, Leaderboards, Link };

    // What the console of the service knows of an achievement or a board: its name and the line
    // saying what earns it, as localization keys.
    struct AchievementInfo {
        std::string Id, Name, Description;
    };
    struct LeaderboardInfo {
        std::string Id, Name;
    };
    struct AchievementRow {
        AchievementInfo Info;
        std::optional<DateTime> Unlocked;
    };
    // One player on a board. Name is the player's own text, shown as it is (never as markup);
    // empty for a player who set none.
    struct RankRow {
        int64_t Rank = 0;
        std::string Name;
        int64_t Score = 0;
        bool Me = false;
    };
    struct LeaderboardRow {
        LeaderboardInfo Info;
        std::optional<int64_t> Best;
        DateTime Reached;
        // With other players (a server): the top of the board and the player with those just
        // above and below; Failure says why the board could not be read ("" when it was).
        bool Ranked = false;
        std::vector<RankRow> Top;
        std::vector<RankRow> Around;
        std::string Failure;
    };

    virtual ~ServicesScreens() = default;

    // The console's tables (the scene's GameServicesScreens gives them).
    void SetConsole(std::vector<AchievementInfo> achievements, std::vector<LeaderboardInfo> leaderboards);

    Screen Shown() const { return _screen; }
    // Grows whenever what a screen shows changes, so a drawer knows when to redraw.
    int Revision() const { return _revision; }
    const std::string& PickerTitle() const { return _pickerTitle; }
    const std::vector<SavedGameMetadata>& PickerSlots() const { return _pickerSlots; }
    virtual bool PickerAllowsDelete() const = 0;
    virtual std::vector<AchievementRow> AchievementRows() const = 0;
    virtual std::vector<LeaderboardRow> LeaderboardRows() const = 0;
    // The picker: picks slot `index` (false when there is none), deletes it (false when there
    // is none or deleting is not offered), or closes with UserClosedUI. Closing another screen
    // just hides it.
    bool PickSlot(size_t index);
    virtual bool DeleteSlot(size_t index) = 0;
    void CloseScreen();

protected:
    // Delivers `answer` on the frame loop, after the call that asked returned.
    static void Deliver(std::function<void()> answer);
    void Changed() { ++_revision; }
    // The console's achievements, each with its time from `unlocked` when it has one.
    std::vector<AchievementRow> RowsOf(const std::map<std::string, DateTime>& unlocked) const;

    std::vector<AchievementInfo> _achievements;
    std::vector<LeaderboardInfo> _leaderboards;
    Screen _screen = Screen::None;
    int _revision = 0;
    std::string _pickerTitle;
    std::vector<SavedGameMetadata> _pickerSlots;
    IGameServices::SelectCallback _pickerCallback;
};

}  // namespace velmora
