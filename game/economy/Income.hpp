#pragma once
// One project at one level: the price of the next level, what each owned level adds to theft
// per tap and to kickbacks per second (an amount or a bonus fraction), its localization keys,
// its price growth and how many levels can be bought. Built by Incomes.
#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/Price.hpp"
#include "game/state/Data.hpp"
#include "runtime/Decimal.hpp"

namespace velmora {

class Income {
public:
    // Amounts in thousands (a price of 50 is 50000). A positive bonus replaces its amount.
    Income(velmora::Data data, int64_t price, int64_t thief, int64_t rollback, Decimal thiefBonus,
           Decimal rollbackBonus, int32_t commentsCount, Decimal grade, int32_t limit);
    Income(velmora::Data data, int64_t price, int64_t thief, int64_t rollback, int32_t commentsCount,
           Decimal grade, int32_t limit);

    velmora::Data Data;
    velmora::Price Price;      // of the next level after Update, else the base price
    velmora::Price Thief;      // theft per tap that one level adds (may be negative)
    Decimal ThiefBonus;        // fraction of theft one level adds (0.02 = 2 %)
    velmora::Price Rollback;   // kickback per second that one level adds (may be negative)
    Decimal RollbackBonus;     // fraction of kickbacks one level adds
    std::string Description;   // "%<name>0%"
    std::vector<std::string> Comments;  // "%<name>1%" ... "%<name>N%"
    Decimal Grade;             // the price is multiplied by Grade for every 4 levels
    int32_t Limit;             // the most levels that can be bought
    int32_t Level = 0;         // the level this object was built for

    // The price becomes the base price times Grade^(level / 4). A price beyond the decimal range
    // becomes Price(Decimal::MaxValue): Max is set, so the level shows "Max" and is never bought.
    void Update(int32_t level);

    // "%" + the key's name + index + "%".
    static std::string GetDescription(velmora::Data data, int32_t index);
};

}  // namespace velmora
