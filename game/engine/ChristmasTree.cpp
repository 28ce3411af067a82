#include "game/engine/ChristmasTree.hpp"

#include <cstdint>
#include <limits>

#include "game/economy/Extensions.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/Clock.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/widgets/Sprite.hpp"
#include "runtime/DateTime.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

// The longest span a time-span text can hold, in whole seconds.
const Decimal LongestSpanSeconds(std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerSecond);

}  // namespace

// Uses the device's local month, while the party's end is counted in UTC seconds.
bool ChristmasTree::ChristmasTreeEvent() { return CurrentClock().LocalNow().Month() == 12; }

void ChristmasTree::Start() {
    if (ChristmasTreeButton == nullptr) return;
    if (SceneObject* parent = ChristmasTreeButton->Object().Parent()) parent->SetActive(ChristmasTreeEvent());
}

void ChristmasTree::CreateChristmasTree() {
    // Replaces the stored end instead of extending it: started at second 1000, the party ends at
    // 4600. It is stored before UpdateState so that the refresh already finds the party running.
    Profile::Set(Data::ChristmasTree, Decimal(TimeHelper::TimeSecondsUtc()) + Decimal(CorporateDurationSeconds));
    if (Engine == nullptr) return;
    if (Engine->AudioPlayer != nullptr) Engine->AudioPlayer->PlaySpecial();
    Engine->UpdateState();
    Engine->ShowComment("%Корпоратив1%");
}

void ChristmasTree::UpdateChristmasTree() {
    Decimal left;
    try {
        // An end in the past gives zero, which is what counts as idle below.
        left = Decimal::Max(Decimal::Zero, Profile::Get(Data::ChristmasTree) - Decimal(TimeHelper::TimeSecondsUtc()));
    } catch (const OverflowError&) {
        left = LongestSpanSeconds;  // an end at the bottom of the decimal range cannot be reached
    }
    const bool idle = left == Decimal::Zero;
    if (ChristmasTreeButton != nullptr) ChristmasTreeButton->SetEnabled(idle);
    // The bar fills as time passes: with 900 seconds left it stands at 1 - 900 / 3600 = 0.75, and
    // it drops to 0 when idle.
    if (ChristmasTreeProgress != nullptr)
        ChristmasTreeProgress->FillAmount = idle ? 0 : 1.0f - left.ToFloat() / static_cast<float>(CorporateDurationSeconds);
    // The timer comes last so that a missing label does not keep the button and the bar from
    // updating.
    if (ChristmasTreeTimer == nullptr) return;
    if (idle) {
        Extensions::SetText(*ChristmasTreeTimer, "");
        return;
    }
    // An end stored far ahead (a damaged profile) shows the longest span instead of failing.
    const int64_t seconds = Decimal::Min(left, LongestSpanSeconds).ToInt64();
    Extensions::SetText(*ChristmasTreeTimer, TimeSpan::FromSeconds(seconds).ToString());
}

void ChristmasTree::Describe(FieldTable<ChristmasTree>& f) {
    f.Field("Engine", &ChristmasTree::Engine);
    f.Field("ChristmasTreeButton", &ChristmasTree::ChristmasTreeButton);
    f.Field("ChristmasTreeProgress", &ChristmasTree::ChristmasTreeProgress);
    f.Field("ChristmasTreeTimer", &ChristmasTree::ChristmasTreeTimer);
}

void ChristmasTree::BindMethods(MethodTable<ChristmasTree>& m) {
    m.Bind("CreateChristmasTree", &ChristmasTree::CreateChristmasTree);
    m.Bind("UpdateChristmasTree", &ChristmasTree::UpdateChristmasTree);
}

}  // namespace velmora
