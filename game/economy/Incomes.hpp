#pragma once
// The catalogue: one fixed row per project (and comment-only rows for a few other keys), built
// into a fresh Income on every request. Keys without a row get the default row: free, no
// comments, grade 2, limit 500.
#include <cstdint>

#include "game/economy/Income.hpp"
#include "game/state/Data.hpp"

namespace velmora {

class Incomes {
public:
    // The base entry (level 0, base price).
    static Income GetIncome(Data data);
    // The entry for a level: its price grown by Update; Водка's kickback bonus is 0.005 a level.
    static Income GetIncome(Data data, int32_t level);
};

}  // namespace velmora
