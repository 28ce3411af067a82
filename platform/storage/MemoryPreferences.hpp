#pragma once
// Preferences kept in memory only: the default store and the one tests use. Flush makes nothing
// durable; it counts the calls and can be told to fail, so callers' handling can be tested.
#include <map>
#include <string>
#include <variant>

#include "platform/Preferences.hpp"

namespace velmora {

class MemoryPreferences : public IPreferences {
public:
    bool HasKey(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    std::optional<int64_t> GetInt(std::string_view key) const override;
    using IPreferences::GetInt;
    using IPreferences::GetString;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int64_t value) override;
    void DeleteKey(std::string_view key) override;
    bool Flush() override;

    int FlushCount() const { return _flushCount; }
    void SetFlushResult(bool result) { _flushResult = result; }

private:
    std::map<std::string, std::variant<std::string, int64_t>, std::less<>> _values;
    int _flushCount = 0;
    bool _flushResult = true;
};

}  // namespace velmora
