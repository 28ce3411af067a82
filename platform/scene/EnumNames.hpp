#pragma once
// Names of an enumeration for scene fields and message arguments. An enum is registered once,
// either with a list of names or with parse/name functions (the game's Data keys come with
// ParseData/DataName); a number is always accepted as the value itself.
#include <charconv>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora {

template <class E> struct EnumNames {
    static_assert(std::is_enum_v<E>);
    static inline std::function<std::optional<E>(std::string_view)> Parse;
    static inline std::function<std::string(E)> Name;
};

template <class E>
void RegisterEnum(std::function<std::optional<E>(std::string_view)> parse, std::function<std::string(E)> name) {
    EnumNames<E>::Parse = std::move(parse);
    EnumNames<E>::Name = std::move(name);
}

template <class E> void RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> names) {
    std::vector<std::pair<std::string, E>> list;
    for (const auto& [n, v] : names) list.emplace_back(std::string(n), v);
    RegisterEnum<E>(
        [list](std::string_view text) -> std::optional<E> {
            for (const auto& [n, v] : list)
                if (n == text) return v;
            return std::nullopt;
        },
        [list](E value) -> std::string {
            for (const auto& [n, v] : list)
                if (v == value) return n;
            return std::to_string(static_cast<std::underlying_type_t<E>>(value));
        });
}

// A registered name, or a decimal number (any value of the underlying type); nullopt else.
template <class E> std::optional<E> ParseEnum(std::string_view text) {
    if (EnumNames<E>::Parse)
        if (auto v = EnumNames<E>::Parse(text)) return v;
    std::underlying_type_t<E> n{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return static_cast<E>(n);
    return std::nullopt;
}

// The registered name, or the number when the enum has no names.
template <class E> std::string EnumName(E value) {
    if (EnumNames<E>::Name) return EnumNames<E>::Name(value);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

}  // namespace velmora
