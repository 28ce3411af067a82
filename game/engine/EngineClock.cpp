// Clock-tamper detection: the running check of the device clock.
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"

namespace velmora {

void Engine::LocalTimeChecker() {
    const Decimal checked = Profile::Get(Data::Проверка);
    const Decimal now(TimeHelper::TimeSecondsUtc());
    // A clock set back more than a day would replay every timer; a clock moved forward passes.
    if (checked != Decimal::Zero && checked - now > Decimal(ClockTolerance)) {
        StopGame();
        return;
    }
    Profile::Set(Data::Проверка, now);
}

}  // namespace velmora
