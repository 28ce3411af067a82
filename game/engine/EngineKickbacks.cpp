// Kickbacks: the one-second tick, the income cache and the offline income.
#include "game/engine/Engine.hpp"

namespace velmora {

// The tick (credit, drifts, refresh, rescheduling) lands with the kickbacks.
void Engine::Rollback() {}

// Filling the cache from the catalogue lands with the kickbacks.
void Engine::UpdateCachedIncomes() {}

void Engine::ClearCache() {
    CachedIncomes.clear();
    CachedThiefValue = 0;
    CachedRollbackValue = 0;
    CachedThiefBonus = 0;
    CachedRollbackBonus = 0;
}

// The kickbacks of a span land with the kickbacks; until then they are nothing.
Decimal Engine::CalcRollbackSum(int64_t /*seconds*/) { return 0; }

// The absence's kickbacks land with the kickbacks; until then an absence pays nothing.
Decimal Engine::CalcRollbackOffline(int64_t /*t0*/, int64_t /*t1*/, int64_t /*c0*/, int64_t /*c1*/, Decimal /*r*/,
                                    int /*cmax*/) {
    return 0;
}

}  // namespace velmora
