#pragma once
// Composite formatting: "{index[,alignment][:format]}" with "{{" and "}}" as literal braces.
// Forms in use: "{0}", "{1}", "{0,2:N0}", "{1:D2}". A bad format (index not below the argument
// count, unmatched brace, bad index, empty alignment, a format the argument does not support)
// throws FormatError.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/Culture.hpp"
#include "runtime/Decimal.hpp"

namespace velmora {

// One argument of a composite format. A default-constructed argument is a missing (null) one
// and writes nothing.
class FormatArg {
public:
    FormatArg() = default;
    FormatArg(Decimal v) : _value(v) {}
    FormatArg(int v) : _value(static_cast<int64_t>(v)) {}
    FormatArg(long v) : _value(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : _value(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : _value(static_cast<int64_t>(v)) {}
    // Sizes and counts; a value past the 64-bit signed range keeps its digits as a decimal.
    FormatArg(unsigned long v) : FormatArg(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long long v)
        : _value(v <= static_cast<unsigned long long>(INT64_MAX) ? Value(static_cast<int64_t>(v)) : Value(Decimal(v))) {}
    FormatArg(double v) : _value(v) {}
    // A float keeps its own shortest digits: {0} of 0.1f writes "0.1".
    FormatArg(float v) : _value(FloatAsDouble(v)) {}
    FormatArg(std::string v) : _value(std::move(v)) {}
    FormatArg(std::string_view v) : _value(std::string(v)) {}
    FormatArg(const char* v) : _value(std::string(v)) {}

    using Value = std::variant<std::monostate, Decimal, int64_t, double, std::string>;
    const Value& Get() const { return _value; }

    // The argument written with a format item's format string ("" when none).
    std::string ToString(std::string_view format, const Culture& culture) const;

private:
    static double FloatAsDouble(float value);

    Value _value;
};

using FormatArgs = std::vector<FormatArg>;

std::string Format(const Culture& culture, std::string_view format, const FormatArgs& args);
// Under the current culture.
std::string Format(std::string_view format, const FormatArgs& args);

// The shortest text that reads back to the same float, invariant culture: 12 -> "12",
// 1.5 -> "1.5", 0.1 -> "0.1".
std::string FloatToString(float value);

}  // namespace velmora
