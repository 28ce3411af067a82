#pragma once
// The screens of the game services (the slot picker, achievements, leaderboards and, with a
// server, "Play on another computer"), drawn over the game as scene objects under this
// component's object and used with mouse or touch: rows, a close button, on the picker a delete
// button per slot with a confirmation, and a board a page when the boards rank other players.
// The component also holds the service console's tables: the achievement and leaderboard
// identifiers, each shown with the texts of the keys "%<id>%" (its name) and "%<id>_line%"
// (what earns an achievement).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.hpp"

namespace velmora {

template <class T> class FieldTable;
template <class T> class MethodTable;
class IGameServices;
class SceneObject;
class ServicesScreens;

// What a screen shows, one line a row, fields split by tabs: "screen\t<kind>\t<title>", then
// "slot\t<index>\t<name>\t<description>\t<played time>\t<date>", "achievement\t<name>\t<line>\t
// <state>" or "leaderboard\t<name>\t<best score>\t<date>" (texts in the current language). A board
// that ranks other players follows with its rows "top|near|me\t<rank>\t<player>\t<score>" (the
// player's own row is "me"), or "note\t<why it shows none>"; the link screen has "name\t<name>",
// then "code\t<code>" and "message\t<text>" when there are some. Players' names are as they
// set them, with tabs and line breaks made blanks.
std::vector<std::string> DescribeScreen(const ServicesScreens& services);
// A player's name for a label: shown as it is, never read as a colour tag.
std::string PlainName(std::string_view name);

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
    // The settings page's "Play on another computer" button: shown with a server only.
    SceneObject* LinkButton = nullptr;

    // Gives the console's tables to the local game services.
    void Awake() override;
    // Redraws when what the services show has changed.
    void Update() override;

    // Opens "Play on another computer" (a button's method).
    void ShowLink();

    static void Describe(FieldTable<GameServicesScreens>& f);
    static void BindMethods(MethodTable<GameServicesScreens>& m);

private:
    void Rebuild(ServicesScreens& services);
    void RebuildLink(SceneObject& root);
    SceneObject& AddLabel(SceneObject& parent, const std::string& text, float x, float y, float width, float height,
                          float fontSize, const char* tint);
    SceneObject& AddButton(SceneObject& parent, const std::string& text, float x, float y, float width, float height,
                           std::function<void()> action);

    SceneObject* _root = nullptr;
    int _revision = -1;
    int _confirm = -1;  // the slot whose deletion waits for a yes
    size_t _board = 0;  // the board on show when boards rank other players
};

}  // namespace velmora
