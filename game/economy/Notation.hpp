#pragma once
// How money texts are written, a choice of the player's (the settings page; kept in the
// preferences, never in the profile):
// - Classic: the game's own texts, "1.2kk" short and "1.234.567" long; the default, and what
//   every rule is written in;
// - ShortNames: the scale's name, "1.2 M" / "1,2 млн" short and "1.23 M" / "1,23 млн" long;
// - Scientific: "1.20e6" short and "1.2346e6" long.
// Amounts below 1000 keep their classic texts in every notation. Only the texts change: what
// the rules add or charge (Price.Value) is the same in all three.
#include <string>
#include <string_view>

#include "runtime/Decimal.hpp"

namespace velmora {

enum class Notation { Classic = 0, ShortNames = 1, Scientific = 2 };

class NumberNotation {
public:
    // The preference that keeps the choice (0, 1, 2 as above).
    static constexpr std::string_view Preference = "NumberNotation";

    static Notation Current();
    static void SetCurrent(Notation notation);
    // The notation of the preferences (Classic when unset or unknown), made current.
    static void Load();

    // The short text of an amount reduced to mantissa `b` (one fraction digit at most) and
    // `k` thousands, and the long text of `amount`, in a notation other than Classic, for the
    // current language.
    static std::string Short(const Decimal& b, int k, Notation notation);
    static std::string Long(const Decimal& amount, Notation notation);
};

}  // namespace velmora
