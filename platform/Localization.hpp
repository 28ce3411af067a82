#pragma once
// Key-based localization: keys keep their percent signs ("%Подсказка%"); a lookup of a key the
// table lacks returns the key itself.
#include <string>
#include <string_view>

namespace velmora {

class ILocalization {
public:
    virtual ~ILocalization() = default;
    virtual std::string Get(std::string_view key) const = 0;
    virtual std::string Language() const = 0;              // "English" or "Russian"
    virtual void SetLanguage(std::string_view language) = 0;  // throws ArgumentError if unknown
};

// The process-wide localization; until replaced, an empty table that returns every key itself.
ILocalization& CurrentLocalization();
void SetCurrentLocalization(ILocalization* localization);  // nullptr restores the empty table

}  // namespace velmora
