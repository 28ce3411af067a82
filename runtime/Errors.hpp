#pragma once
// Typed errors of the runtime layer. Game code catches these where its rules say a failure is
// caught and logged; anything else is a programmer's mistake and propagates.
#include <stdexcept>
#include <string>

namespace velmora {

// A value left the range of its type (decimal arithmetic, conversions, parsing).
class OverflowError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// Division of a decimal by zero (also 0 / 0).
class DivideByZeroError : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// A text that is not in the expected form: a number that does not parse, a bad composite
// format, invalid Base64, an unknown enumeration name.
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An argument outside what the operation accepts.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ArgumentOutOfRangeError : public ArgumentError {
public:
    using ArgumentError::ArgumentError;
};

}  // namespace velmora
