// Our side of the differential check: the same protocol as DecimalReference.cs, with Decimal.
// Named .cc so that the test glob (tests/**/*.cpp) leaves it out of the test programs.
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/Decimal.hpp"

using velmora::Decimal;

namespace {

// Takes two digits at a time, so "2c35" gives ",5" and an odd last digit is dropped. Text sent
// this way can hold tabs and line breaks, which main would otherwise split on.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

const velmora::Culture& Comma() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const velmora::Culture comma = [] {
        velmora::Culture c;
        c.Name = "comma";
        c.DecimalSeparator = ",";
        c.GroupSeparator = ".";
        return c;
    }();
    return comma;
}

// f[0] picks the operation and the rest are its operands. Indexing is unchecked, so the line must
// carry as many fields as its operation reads.
std::string Run(const std::vector<std::string>& f) {
    auto D = [](const std::string& s) { return Decimal::Parse(s); };
    const std::string& op = f[0];
    if (op == "add") return (D(f[1]) + D(f[2])).ToString();
    if (op == "sub") return (D(f[1]) - D(f[2])).ToString();
    if (op == "mul") return (D(f[1]) * D(f[2])).ToString();
    if (op == "div") return (D(f[1]) / D(f[2])).ToString();
    if (op == "mod") return (D(f[1]) % D(f[2])).ToString();
    if (op == "cmp") return std::to_string(Decimal::Compare(D(f[1]), D(f[2])));
    if (op == "parse") return Decimal::Parse(FromHex(f[1])).ToString();
    if (op == "fmt") return D(f[1]).ToString(f[2]);
    if (op == "parsecomma") return Decimal::Parse(FromHex(f[1]), Comma()).ToString(Comma());
    if (op == "fmtcomma") return D(f[1]).ToString(f[2], Comma());
    if (op == "round") return Decimal::Round(D(f[1]), std::stoi(f[2])).ToString();
    if (op == "trunc") return Decimal::Truncate(D(f[1])).ToString();
    if (op == "floor") return Decimal::Floor(D(f[1])).ToString();
    if (op == "ceil") return Decimal::Ceiling(D(f[1])).ToString();
    // The operand is the bit pattern in hex, not decimal text, so that the exact double arrives:
    // 3ff0000000000000 is 1.0.
    if (op == "fromdouble") return Decimal::FromDouble(std::bit_cast<double>(std::stoull(f[1], nullptr, 16))).ToString();
    if (op == "fromfloat")
        return Decimal::FromFloat(std::bit_cast<float>(static_cast<uint32_t>(std::stoul(f[1], nullptr, 16)))).ToString();
    if (op == "todouble") {
        char buffer[32];
        // Writes the 64 bits zero-padded to 16 hex digits, so that even a difference in the last
        // bit shows.
        std::snprintf(buffer, sizeof buffer, "%016" PRIx64, std::bit_cast<uint64_t>(D(f[1]).ToDouble()));
        return buffer;
    }
    if (op == "toint64") return std::to_string(D(f[1]).ToInt64());
    if (op == "toint32") return std::to_string(D(f[1]).ToInt32());
    return "unknown op";
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        // Starting with one empty field lets Run read f[0] even for an empty line, which answers
        // "unknown op". Two tabs in a row keep an empty field between them.
        std::vector<std::string> fields(1);
        for (const char c : line) {
            if (c == '\t') fields.emplace_back();
            else fields.back() += c;
        }
        std::string result;
        // These failures become a result line like any other, so that results stay matched to
        // input lines by position.
        try {
            result = Run(fields);
        } catch (const velmora::OverflowError&) {
            result = "overflow";
        } catch (const velmora::DivideByZeroError&) {
            result = "divide by zero";
        } catch (const velmora::FormatError&) {
            result = "format";
        }
        std::cout << result << '\n';
    }
}
