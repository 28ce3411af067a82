#pragma once
// Preferences whose Flush does not wait for the disk: the game's frame loop sets and reads
// values in memory as always, and each Flush hands the changes made since the last one to a
// writer thread, which applies them to the store underneath and flushes it there, one batch
// after the other in the order of the flushes (so one Flush is still one committed transaction,
// and a later save never lands before an earlier one).
//
// Two locks, so that the frame loop never waits for the disk: the queue's (the batches handed
// over, the failures and the store's notices taken from it) and the store's (held by the writer
// across a commit, and by a first read of a key). Flush and TakeNotices take the queue's only.
// Destroying this waits for every batch handed over. Its methods are the main thread's; the
// writer thread is its own and touches only the queue and the store.
#include <condition_variable>
#include <cstdint>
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
    // When a Flush returns: at once (the window's frame loop), or once its batch is written (the
    // scripted host, whose scripts read what the disk holds and see a save's notices with it).
    enum class Waiting { None, EachFlush };

    // `inner` must outlive this; nothing else may use it meanwhile.
    explicit BackgroundFlushPreferences(IPreferences& inner, Waiting waiting = Waiting::None);
    ~BackgroundFlushPreferences() override;
    BackgroundFlushPreferences(const BackgroundFlushPreferences&) = delete;
    BackgroundFlushPreferences& operator=(const BackgroundFlushPreferences&) = delete;

    // A key the game has not read or written yet is read from the store underneath, which
    // waits for a commit that is running.
    bool HasKey(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    std::optional<int64_t> GetInt(std::string_view key) const override;
    using IPreferences::GetInt;
    using IPreferences::GetString;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int64_t value) override;
    void DeleteKey(std::string_view key) override;
    // Hands the changes to the writer: false when a batch could not be written that no Flush
    // has reported yet (the store underneath has logged why), true otherwise.
    bool Flush() override;
    // Waits until every batch handed over is written; false when one failed that no Flush has
    // reported yet.
    bool WaitForWrites();
    // The store underneath's notices, as the writer (or a first read) took them from it.
    std::vector<std::string> TakeNotices() override;
    std::optional<size_t> FullSize(std::string_view key) const override;

private:
    using Value = std::variant<std::string, int64_t>;
    using Batch = std::map<std::string, std::optional<Value>, std::less<>>;  // nullopt: deleted

    // The value as the game sees it: the cache, else the store underneath (then cached).
    const std::optional<Value>& Lookup(std::string_view key) const;
    // Moves what the store underneath has to tell into _notices. The store's lock is held.
    void HandOverNotices() const;
    void Writer();

    IPreferences& _inner;
    const Waiting _waiting;
    mutable std::map<std::string, std::optional<Value>, std::less<>> _cache;  // main thread only
    Batch _changes;                                                           // since the last Flush
    std::set<std::string, std::less<>> _written;  // keys the game set or deleted (main thread only)

    mutable std::mutex _storeMutex;  // guards _inner; taken before _queueMutex, never after
    mutable std::mutex _queueMutex;  // guards what follows
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Batch> _queue;
    uint64_t _handed = 0;   // batches handed over
    uint64_t _done = 0;     // of them, written (or failed)
    bool _failed = false;   // a batch failed that no Flush has reported
    bool _stop = false;
    mutable std::vector<std::string> _notices;  // each once, until taken
    std::thread _thread;
};

}  // namespace velmora
