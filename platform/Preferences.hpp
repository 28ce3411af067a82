#pragma once
// The key-value preferences store: strings and integers under text keys, changed in memory and
// made durable by an explicit Flush.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class IPreferences {
public:
    virtual ~IPreferences() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    virtual std::optional<int64_t> GetInt(std::string_view key) const = 0;
    std::string GetString(std::string_view key, std::string_view fallback) const {
        auto v = GetString(key);
        return v ? *v : std::string(fallback);
    }
    int64_t GetInt(std::string_view key, int64_t fallback) const {
        auto v = GetInt(key);
        return v ? *v : fallback;
    }
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view key, int64_t value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Makes every change since the last flush durable at once (one committed transaction for
    // the SQLite store). Returns false, after logging, when the store could not be written.
    virtual bool Flush() = 0;
    // What the player must be told about the store (localization keys for the comment line):
    // a file set aside, saves that work again, each given once; saves that fail or are off,
    // given again at every failed flush (NoticeSavesFailing, or a notice that says why), so
    // that the game can keep the player told while they fail.
    virtual std::vector<std::string> TakeNotices() { return {}; }
    static constexpr std::string_view NoticeSavesFailing = "%SavesFailing%";
    // The game writes no value this long, so a longer one can only be damaged: a store that
    // must not load it whole holds its first MaxValueSize bytes, and FullSize gives its real
    // size (nullopt for a value held whole).
    static constexpr size_t MaxValueSize = size_t{1} << 20;
    virtual std::optional<size_t> FullSize(std::string_view key) const {
        (void)key;
        return std::nullopt;
    }
};

// The process-wide preferences store; an in-memory one until replaced. Not owned.
IPreferences& CurrentPreferences();
void SetCurrentPreferences(IPreferences* preferences);  // nullptr restores the in-memory default

}  // namespace velmora
