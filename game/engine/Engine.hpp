#pragma once
// The game controller. Its operations are spread over one source file per topic
// (EngineMoney.cpp, ...). The money operations are static: they read only the profile, so the
// rest of the game and the tests call them without a controller in the scene.
#include <cstdint>
#include <string>

#include "game/economy/Price.hpp"
#include "runtime/Decimal.hpp"

namespace velmora {

class Engine {
public:
    // Money (EngineMoney.cpp).

    // The exact sum, or the largest decimal when the sum leaves the decimal range either way.
    static Decimal SafeSum(Decimal value, Decimal add);
    // The exact sum, or 9223372036854775807 when it leaves the 64-bit range either way.
    static int64_t SafeSum(int64_t value, int64_t add);
    // All-time earnings: Украдено + Откачено + Отжато + Фондовый_рынок_получено + Взятка.
    static Decimal CalcTotal();
    // 1 below a million, then one more for each doubling: 2 from two million, 77 at the top.
    static int64_t CalcLevel(Decimal value);
    // The value rounded to 3 fraction digits in the "G29" form, "+" in front when not negative.
    static std::string GetSignValue(Decimal value);
    // "+" and the short text when the amount is not negative, else the short text alone (which
    // carries the minus sign, also for an amount such as -0.4 whose Value rounds to 0).
    static std::string GetSignValue(const Price& price);
};

}  // namespace velmora
