#include "platform/storage/MemoryPreferences.hpp"

namespace velmora {

bool MemoryPreferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

// A key read as the other kind reads as missing, as the engine's store did.
std::optional<std::string> MemoryPreferences::GetString(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::nullopt;
}

std::optional<int64_t> MemoryPreferences::GetInt(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const auto* i = std::get_if<int64_t>(&it->second)) return *i;
    return std::nullopt;
}

void MemoryPreferences::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPreferences::SetInt(std::string_view key, int64_t value) {
    _values.insert_or_assign(std::string(key), value);
}

void MemoryPreferences::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}

bool MemoryPreferences::Flush() {
    ++_flushCount;
    return _flushResult;
}

}  // namespace velmora
