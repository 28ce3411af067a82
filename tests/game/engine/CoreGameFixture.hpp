#pragma once
// A small game screen for the status display, theft, kickback and corruption tests: the
// controller with every figure label, the bars, eight pages with their marker, the action
// switcher and the anti-corruption and racket buttons; no task scheduler, so each Rollback()
// call is exactly one tick.
#include <string>
#include <string_view>

#include "game/engine/Engine.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {

inline constexpr std::string_view CoreScene = R"({
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Engine", "components": [{"type": "Engine", "GamePanel": "GamePanel", "ErrorPanel": "ErrorPanel",
      "Balance": "Balance", "Level": "Level", "Total": "Total", "ThiefSkill": "ThiefSkill",
      "ThiefBonus": "ThiefBonus", "Inflation": "Inflation", "RollbackSkill": "RollbackSkill",
      "RollbackBonus": "RollbackBonus", "Corruption": "Corruption", "RacketSkill": "RacketSkill",
      "RacketTimer": "RacketTimer", "Comment": "Comment", "RacketButton": "RacketButton",
      "ThiefTotal": ["ThiefTotal0", "ThiefTotal1"], "RollbackTotal": ["RollbackTotal0", "RollbackTotal1"],
      "Bar": ["Bar0", "Bar1", "Bar2", "Bar3"], "CorruptionButton": "CorruptionButton",
      "Pages": ["Page0", "Page1", "Page2", "Page3", "Page4", "Page5", "Page6", "Page7"],
      "LineBlue": "LineBlue", "ActionButton": "ActionButton"}]},
    {"name": "GamePanel", "children": [
      {"name": "Balance", "components": [{"type": "Label"}]},
      {"name": "Level", "components": [{"type": "Label"}]},
      {"name": "Total", "components": [{"type": "Label"}]},
      {"name": "ThiefSkill", "components": [{"type": "Label"}]},
      {"name": "ThiefBonus", "components": [{"type": "Label"}]},
      {"name": "Inflation", "components": [{"type": "Label"}]},
      {"name": "RollbackSkill", "components": [{"type": "Label"}]},
      {"name": "RollbackBonus", "components": [{"type": "Label"}]},
      {"name": "Corruption", "components": [{"type": "Label"}]},
      {"name": "RacketSkill", "components": [{"type": "Label"}]},
      {"name": "RacketTimer", "components": [{"type": "Label"}]},
      {"name": "Comment", "components": [{"type": "Label"}]},
      {"name": "ThiefTotal0", "components": [{"type": "Label"}]},
      {"name": "ThiefTotal1", "components": [{"type": "Label"}]},
      {"name": "RollbackTotal0", "components": [{"type": "Label"}]},
      {"name": "RollbackTotal1", "components": [{"type": "Label"}]},
      {"name": "Bar0", "components": [{"type": "Sprite", "FillAmount": 0.3}]},
      {"name": "Bar1", "components": [{"type": "Sprite", "FillAmount": 0.3}]},
      {"name": "Bar2", "components": [{"type": "Sprite", "FillAmount": 0.3}]},
      {"name": "Bar3", "components": [{"type": "Sprite", "FillAmount": 0.3}]},
      {"name": "CorruptionButton", "position": [0, -300], "components": [{"type": "Sprite"},
        {"type": "Collider", "Size": [100, 50]}, {"type": "GameButton", "Listener": "Engine",
        "ListenerMethodUp": "FightCorruption"}]},
      {"name": "RacketButton", "position": [0, -400], "components": [{"type": "Sprite"},
        {"type": "Collider", "Size": [100, 50]}, {"type": "GameButton"}]},
      {"name": "Page0", "position": [0, 20], "components": [{"type": "TweenPosition", "Enabled": false, "Curve": "EaseOut"}]},
      {"name": "Page1", "position": [800, 20]}, {"name": "Page2", "position": [800, 20]},
      {"name": "Page3", "position": [800, 20]}, {"name": "Page4", "position": [800, 20]},
      {"name": "Page5", "position": [800, 20]}, {"name": "Page6", "position": [800, 20]},
      {"name": "Page7", "position": [800, 20]},
      {"name": "LineBlue", "position": [-210, 0]},
      {"name": "ActionButton", "components": [{"type": "ActionButton", "Theft": "TheftFace", "Buy": "BuyFace",
        "Print": "PrintFace"}], "children": [
        {"name": "TheftFace"}, {"name": "BuyFace", "active": false}, {"name": "PrintFace", "active": false}]}]},
    {"name": "ErrorPanel", "active": false}
  ]})";

class CoreGameFixture : public GameFixture {
protected:
    Engine& Controller() { return Get<Engine>("Engine"); }
    const std::string& LabelText(std::string_view name) { return Get<Label>(name).Text; }
    Scene& LoadCore() { return Load(CoreScene); }
    bool Stopped() {
        return World->Find("ErrorPanel")->ActiveSelf() && !World->Find("GamePanel")->ActiveSelf() &&
               !Controller().Enabled;
    }
    static int64_t Now() { return TimeHelper::TimeSecondsUtc(); }
};

}  // namespace velmora::testing
