#pragma once
// Preferences whose Flush hands the disk to a writer thread: the game's frame loop sets and reads
// values in memory as always, and each Flush hands the changes made since the last one to the
// writer, which applies them to the store underneath and flushes it there, one batch after the
// other in the order of the flushes (so one Flush is still one committed transaction, and a
// later save never lands before an earlier one). The store underneath is touched only under one
// lock, which the writer holds while the store commits: by the writer, and on the main thread by
// a first read of a key, FullSize and TakeNotices; Flush takes the same lock to hand a batch
// over, so it waits while a commit runs. Destroying this waits for every batch handed over.
// Every method but the writer's is for the main thread only.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/Preferences.hpp"

namespace velmora {

class BackgroundFlushPreferences final : public IPreferences {
public:
    // `inner` must outlive this; nothing else may use it meanwhile.
    explicit BackgroundFlushPreferences(IPreferences& inner);
    ~BackgroundFlushPreferences() override;
    BackgroundFlushPreferences(const BackgroundFlushPreferences&) = delete;
    BackgroundFlushPreferences& operator=(const BackgroundFlushPreferences&) = delete;

    bool HasKey(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    std::optional<int64_t> GetInt(std::string_view key) const override;
    using IPreferences::GetInt;
    using IPreferences::GetString;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int64_t value) override;
    void DeleteKey(std::string_view key) override;
    // Hands the changes to the writer and returns at once: false when an earlier batch could
    // not be written (the store underneath has logged why), true otherwise.
    bool Flush() override;
    // Waits until every batch handed over is written; false when one failed that no Flush has
    // reported yet.
    bool WaitForWrites();
    // The store underneath's notices, taken under the lock its writer holds.
    std::vector<std::string> TakeNotices() override;
    std::optional<size_t> FullSize(std::string_view key) const override;

private:
    using Value = std::variant<std::string, int64_t>;
    using Batch = std::map<std::string, std::optional<Value>, std::less<>>;  // nullopt: deleted

    // The value as the game sees it: the cache, else the store underneath (then cached).
    const std::optional<Value>& Lookup(std::string_view key) const;
    void Writer();

    IPreferences& _inner;
    mutable std::map<std::string, std::optional<Value>, std::less<>> _cache;  // main thread only
    Batch _changes;                                                           // since the last Flush
    std::set<std::string, std::less<>> _written;  // keys the game set or deleted (main thread only)

    mutable std::mutex _mutex;  // guards _inner, _queue, _failed, _busy, _stop
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Batch> _queue;
    bool _busy = false;
    bool _failed = false;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace velmora
