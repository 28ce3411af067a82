#pragma once
// One profile value as it is held in memory: the B64R encoding of its text, not the number, so
// the counter is not a plain number in memory. Every read decodes and parses again.
#include <string>
#include <string_view>

#include "runtime/Decimal.hpp"

namespace velmora {

class ProtectedValue {
public:
    // The decimal's general text in the current culture (scale kept: 1.50 stays "1.50").
    explicit ProtectedValue(const velmora::Decimal& value);
    // A text value as it is.
    explicit ProtectedValue(std::string_view text);
    // An already encoded text, as found in the store (tests use it to plant damaged entries).
    static ProtectedValue FromEncrypted(std::string encrypted);

    const std::string& Encrypted() const { return _encrypted; }
    // The decoded text; throws FormatError when the encoded text is damaged.
    std::string String() const;
    // The decoded text parsed in the current culture; throws FormatError (or OverflowError)
    // when it is damaged.
    velmora::Decimal Decimal() const;

private:
    ProtectedValue() = default;
    std::string _encrypted;
};

}  // namespace velmora
