#include "game/economy/Extensions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/economy/Notation.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"
#include "runtime/Culture.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

// Colour names and their tags, replaced in this order.
constexpr std::pair<std::string_view, std::string_view> ColourNames[] = {
    {"[grey]", "[505050]"},  {"[red]", "[c83232]"},    {"[blue]", "[006464]"},
    {"[green]", "[009600]"}, {"[violet]", "[c832c8]"}, {"[yellow]", "[ce9600]"},
    {"[orange]", "[ff5000]"},
};

}  // namespace

std::string Extensions::Duration(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    const int64_t days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
    auto unit = [](const char* key, int64_t n) { return Format(Localize(key), {n}); };
    std::string text;
    if (days > 0) text = unit("%DurationDays%", days) + " ";
    if (days > 0 || hours > 0) text += unit("%DurationHours%", hours) + " ";
    return text + unit("%DurationMinutes%", minutes);
}

std::string Extensions::ToPriceLong(Decimal price) {
    if (const Notation notation = NumberNotation::Current(); notation != Notation::Classic) return NumberNotation::Long(price, notation);
    std::string text = Format("{0,2:N0}", {price});
    std::string result;
    result.reserve(text.size());
    // The width of 2 pads a single digit, so 5 arrives as " 5" and leaves as "5"; where the
    // culture groups with commas, "1,234,567" leaves as "1.234.567".
    for (char c : text) {
        if (c == ' ') continue;
        result.push_back(c == ',' ? '.' : c);
    }
    return result;
}

Decimal Extensions::RoundToLong(Decimal value) { return Decimal::Round(value, 0); }

int64_t Extensions::RoundToLong(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value));  // to nearest, ties to even
    // Casting NaN or an out-of-range double to int64_t is undefined behaviour, so these cases,
    // infinities included, are settled before the cast.
    if (std::isnan(rounded)) return 0;
    // 2^63 itself is already out of range; -2^63 is the smallest value that fits.
    if (rounded >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (rounded < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

void Extensions::SetText(ITextLabel& label, std::string_view text, const FormatArgs& args) {
    if (text.empty()) {
        label.SetText("");
        return;
    }
    std::string result(text);
    if (!args.empty()) {
        try {
            result = Format(text, args);
        } catch (const FormatError& error) {
            // The assignment above did not take place when Format threw, so result still holds the
            // raw text.
            DebugLog::Error(std::string("SetText: cannot format \"") + std::string(text) + "\": " + error.what());
        }
    }
    // Done after formatting, so a colour name or the end tag may also come from an argument.
    // "[red]Low[-]" becomes "[c83232]Low[-]"; the end tag itself stays.
    if (result.find("[-]") != std::string::npos) {
        for (const auto& [name, tag] : ColourNames) result = ReplaceAll(result, name, tag);
    }
    label.SetText(std::move(result));
}

void Extensions::SetText(ITextLabel& label, float text) { SetText(label, FloatToString(text)); }

void Extensions::SetLocalizedText(ITextLabel& label, std::string_view text, const FormatArgs& args) {
    SetText(label, Localize(text), args);
}

std::string Extensions::Localize(std::string_view text) {
    std::string result(text);
    const ILocalization& localization = CurrentLocalization();
    // The keys come from the untranslated text, while the replacements build up in result. A key
    // that occurs twice is listed twice, but its first turn already replaces both occurrences.
    for (const std::string& key : FindKeys(text)) {
        std::string translation = localization.Get(key);
        // The lookup answers a missing key with the key itself; a missing key disappears.
        if (translation == key) translation.clear();
        result = ReplaceAll(result, key, translation);
    }
    return result;
}

std::vector<std::string> Extensions::FindKeys(std::string_view text) {
    std::vector<std::string> keys;
    size_t start = 0;
    while ((start = text.find('%', start)) != std::string_view::npos) {
        // The first character after "%" may be anything but a line feed, even a "%"; then the
        // nearest "%" closes the key unless a line feed comes first.
        size_t end = std::string_view::npos;
        if (start + 1 < text.size() && text[start + 1] != '\n') {
            // Starting two past the opening sign keeps a key from being empty: "%%" holds no key,
            // while "%%%" is one.
            for (size_t i = start + 2; i < text.size() && text[i] != '\n'; ++i) {
                if (text[i] == '%') {
                    end = i;
                    break;
                }
            }
        }
        if (end == std::string_view::npos) {
            ++start;  // no key starts here; try the next "%"
            continue;
        }
        keys.emplace_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return keys;
}

std::string Extensions::ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position without moving pos forward, so the loop below
    // would never end.
    if (from.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    // The search continues in the source text behind each match, so a `to` that contains `from` is
    // not replaced again.
    for (size_t found; (found = text.find(from, pos)) != std::string_view::npos; pos = found + from.size()) {
        result.append(text.substr(pos, found - pos));
        result.append(to);
    }
    result.append(text.substr(pos));
    return result;
}

// The header declares this specialization so that callers do not instantiate the general template,
// which would go through ParseEnum.
template <>
Data Extensions::ToEnum<Data>(std::string_view value) {
    if (auto data = ParseData(value)) return *data;
    throw FormatError("not a name or number of Data: \"" + std::string(value) + "\"");
}

}  // namespace velmora
