#pragma once
// The three screens of the local game services (the slot picker, achievements, leaderboards),
// drawn over the game as scene objects under this component's object and used with mouse or
// touch: rows, a close button, and on the picker a delete button per slot with a confirmation.
// The component also holds the service console's tables: the achievement and leaderboard
// identifiers, each shown with the texts of the keys "%<id>%" (its name) and "%<id>_line%"
// (what earns an achievement).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.hpp"

namespace velmora {

template <class T> class FieldTable;
class IGameServices;
class LocalGameServices;
class SceneObject;

// What a screen shows, one line a row, fields split by tabs: "screen\t<kind>\t<title>", then
// "slot\t<index>\t<name>\t<description>\t<played time>\t<date>", "achievement\t<name>\t<line>\t
// <state>" or "leaderboard\t<name>\t<best score>\t<date>" (texts in the current language).
std::vector<std::string> DescribeScreen(const LocalGameServices& services);

// How a board's best score is written: the game gives its own number texts (its notation);
// plain digits until it does. An empty function goes back to the digits.
using ScoreText = std::function<std::string(const std::string& board, int64_t score)>;
void SetScoreText(ScoreText text);

class GameServicesScreens : public Component {
public:
    std::vector<std::string> Achievements;
    std::vector<std::string> Leaderboards;
    // Drawn above everything of the game.
    int Depth = 900;

    // Gives the console's tables to the local game services.
    void Awake() override;
    // Redraws when what the services show has changed.
    void Update() override;

    static void Describe(FieldTable<GameServicesScreens>& f);

private:
    void Rebuild(LocalGameServices& services);
    SceneObject& AddLabel(SceneObject& parent, const std::string& text, float x, float y, float width, float height,
                          float fontSize, const char* tint);
    SceneObject& AddButton(SceneObject& parent, const std::string& text, float x, float y, float width, float height,
                           std::function<void()> action);

    SceneObject* _root = nullptr;
    int _revision = -1;
    int _confirm = -1;  // the slot whose deletion waits for a yes
};

}  // namespace velmora
