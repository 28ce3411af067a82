#pragma once
// Money texts and the two operations through which every text reaches a label: SetText (format
// arguments, colour names) and SetLocalizedText (localization keys, then SetText).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/state/CRandom.hpp"
#include "game/state/Data.hpp"
#include "platform/scene/EnumNames.hpp"
#include "platform/widgets/TextLabel.hpp"
#include "runtime/Decimal.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Format.hpp"

namespace velmora {

class Extensions {
public:
    // "{0,2:N0}" under the current culture, every "," turned into "." and spaces removed:
    // 1234567.5 -> "1.234.568".
    static std::string ToPriceLong(Decimal price);
    // A span of whole seconds in days, hours and minutes of the current language ("3 d 5 h
    // 7 min"): the larger units only when they are not zero; negative spans show as 0 min.
    static std::string Duration(int64_t seconds);
    // Whole units, halves to even; not limited to the 64-bit range.
    static Decimal RoundToLong(Decimal value);
    // Nearest whole number, halves to even, clamped to the 64-bit range; NaN gives 0.
    static int64_t RoundToLong(float value);

    // Empty text empties the label. With arguments the text is a composite format; a bad
    // format is logged and the raw text shown. Colour names ("[red]") become colour tags only
    // when the text holds the end tag "[-]".
    static void SetText(ITextLabel& label, std::string_view text, const FormatArgs& args = {});
    // The number in the invariant culture's shortest form (12 -> "12", 1.5 -> "1.5").
    static void SetText(ITextLabel& label, float text);
    // Every "%key%" of the text is replaced by its translation, a missing one by nothing; then
    // SetText with the arguments, so a translation may carry "{0}".
    static void SetLocalizedText(ITextLabel& label, std::string_view text, const FormatArgs& args = {});

    // The text with its localization keys translated (the first half of SetLocalizedText).
    static std::string Localize(std::string_view text);
    // The keys of the text: "%", at least one character other than a line feed, and the nearest
    // following "%"; left to right, not overlapping ("%x%y%z%" -> "%x%", "%z%").
    static std::vector<std::string> FindKeys(std::string_view text);
    // Every occurrence of `from` replaced by `to`, ordinal, left to right, not overlapping.
    static std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

    // An enumeration value from its exact name or its decimal number; FormatError otherwise.
    // Data reads its own names (ParseData); other enumerations the names registered for them.
    template <typename T>
    static T ToEnum(std::string_view value) {
        if (auto parsed = ParseEnum<T>(value)) return *parsed;
        throw FormatError("not a name or number of the enumeration: \"" + std::string(value) + "\"");
    }

    // Reorders the list in place (Fisher-Yates, draws from CRandom) and returns it.
    template <typename T>
    static std::vector<T>& Shuffle(std::vector<T>& source) {
        for (size_t i = source.size(); i > 1; --i) {
            const auto j = static_cast<size_t>(CRandom::GetRandom(static_cast<int32_t>(i)));
            std::swap(source[i - 1], source[j]);
        }
        return source;
    }
};

template <>
Data Extensions::ToEnum<Data>(std::string_view value);

}  // namespace velmora
