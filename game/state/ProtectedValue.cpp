/*
 * Encodes a value's text once on construction and decodes it again on every read, so no decoded
 * form is kept.
 */
#include "game/state/ProtectedValue.hpp"

#include "game/state/B64R.hpp"

namespace velmora {

ProtectedValue::ProtectedValue(const velmora::Decimal& value)
    : _encrypted(B64R::Encode(value.ToString(Culture::Current()))) {}

ProtectedValue::ProtectedValue(std::string_view text) : _encrypted(B64R::Encode(text)) {}

ProtectedValue ProtectedValue::FromEncrypted(std::string encrypted) {
    ProtectedValue value;
    value._encrypted = std::move(encrypted);
    return value;
}

std::string ProtectedValue::String() const { return B64R::Decode(_encrypted); }

// Parsing relies on the same culture that formatted the number, since the decimal separator
// depends on it.
velmora::Decimal ProtectedValue::Decimal() const {
    return velmora::Decimal::Parse(String(), Culture::Current());
}

}  // namespace velmora
