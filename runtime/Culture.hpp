#pragma once
// Number-text conventions of a culture. The game runs under the invariant culture ("." decimal,
// "," group), so saved profiles read the same on every device; other cultures exist for tests
// and for completeness.
#include <string>

namespace velmora {

struct Culture {
    std::string Name;                 // "" for the invariant culture
    std::string DecimalSeparator = ".";
    std::string GroupSeparator = ",";
    std::string NegativeSign = "-";

    static const Culture& Invariant();
    // The process-wide current culture; the invariant one unless SetCurrent changed it.
    static const Culture& Current();
    static void SetCurrent(const Culture& culture);
};

}  // namespace velmora
