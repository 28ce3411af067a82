// Inflation and corruption: their caps, their drift while away and the fight against them.
#include <exception>

#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"

namespace velmora {

namespace {

// The saved percent as a whole number; 0 when it is not one.
int64_t SavedPercent(Data data) {
    try {
        return Decimal::Truncate(Profile::Get(data)).ToInt64();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// The cap from the owned projects lands with inflation and corruption.
int Engine::GetMaxCorruption() { return 100; }

// The drift while away lands with inflation and corruption; until then corruption stays as saved.
int64_t Engine::CalcCorruptionOffline() { return SavedPercent(Data::Коррупция); }

// The drift while away lands with inflation and corruption; until then inflation stays as saved.
int64_t Engine::CalcInflationOffline() { return SavedPercent(Data::Инфляция); }

}  // namespace velmora
