#pragma once
// What the game-services screens (the slot picker, achievements, leaderboards and, with a
// server, "Play on another computer") show, and what the player does on them: the state that
// GameServicesScreens draws and the scripted host reads, kept by each backend.
#include <cstdint>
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
    virtual void SetConsole(std::vector<AchievementInfo> achievements, std::vector<LeaderboardInfo> leaderboards) = 0;

    virtual Screen Shown() const = 0;
    // Grows whenever what a screen shows changes, so a drawer knows when to redraw.
    virtual int Revision() const = 0;
    virtual const std::string& PickerTitle() const = 0;
    virtual const std::vector<SavedGameMetadata>& PickerSlots() const = 0;
    virtual bool PickerAllowsDelete() const = 0;
    virtual std::vector<AchievementRow> AchievementRows() const = 0;
    virtual std::vector<LeaderboardRow> LeaderboardRows() const = 0;
    // The picker: picks slot `index` (false when there is none), deletes it (false when there
    // is none or deleting is not offered), or closes with UserClosedUI. Closing another screen
    // just hides it.
    virtual bool PickSlot(size_t index) = 0;
    virtual bool DeleteSlot(size_t index) = 0;
    virtual void CloseScreen() = 0;
};

}  // namespace velmora
