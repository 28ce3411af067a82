#include "platform/storage/BackgroundFlushPreferences.hpp"

#include <algorithm>
#include <utility>

namespace velmora {

BackgroundFlushPreferences::BackgroundFlushPreferences(IPreferences& inner, Waiting waiting)
    : _inner(inner), _waiting(waiting) {
    // What the store found when it opened (a file set aside, a folder read-only).
    _notices = _inner.TakeNotices();
    _thread = std::thread([this] { Writer(); });
}

BackgroundFlushPreferences::~BackgroundFlushPreferences() {
    {
        std::lock_guard lock(_queueMutex);
        _stop = true;
    }
    _wake.notify_one();
    _thread.join();  // the writer empties the queue before it stops
}

void BackgroundFlushPreferences::HandOverNotices() const {
    std::vector<std::string> notices = _inner.TakeNotices();
    if (notices.empty()) return;
    std::lock_guard lock(_queueMutex);
    for (std::string& notice : notices)
        if (std::find(_notices.begin(), _notices.end(), notice) == _notices.end()) _notices.push_back(std::move(notice));
}

const std::optional<BackgroundFlushPreferences::Value>& BackgroundFlushPreferences::Lookup(std::string_view key) const {
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    std::optional<Value> value;
    {
        // A key never set by the game is in no batch: the store underneath has its value, once
        // a commit that is running leaves it whole.
        std::lock_guard lock(_storeMutex);
        if (auto text = _inner.GetString(key)) value = std::move(*text);
        else if (auto number = _inner.GetInt(key)) value = *number;
        HandOverNotices();
    }
    return _cache.emplace(std::string(key), std::move(value)).first->second;
}

bool BackgroundFlushPreferences::HasKey(std::string_view key) const { return Lookup(key).has_value(); }

std::optional<std::string> BackgroundFlushPreferences::GetString(std::string_view key) const {
    const auto& value = Lookup(key);
    if (value) {
        if (const auto* text = std::get_if<std::string>(&*value)) return *text;
    }
    return std::nullopt;
}

std::optional<int64_t> BackgroundFlushPreferences::GetInt(std::string_view key) const {
    const auto& value = Lookup(key);
    if (value) {
        if (const auto* number = std::get_if<int64_t>(&*value)) return *number;
    }
    return std::nullopt;
}

void BackgroundFlushPreferences::SetString(std::string_view key, std::string_view value) {
    _written.emplace(key);
    _cache.insert_or_assign(std::string(key), Value(std::string(value)));
    _changes.insert_or_assign(std::string(key), Value(std::string(value)));
}

void BackgroundFlushPreferences::SetInt(std::string_view key, int64_t value) {
    _written.emplace(key);
    _cache.insert_or_assign(std::string(key), Value(value));
    _changes.insert_or_assign(std::string(key), Value(value));
}

void BackgroundFlushPreferences::DeleteKey(std::string_view key) {
    _written.emplace(key);
    _cache.insert_or_assign(std::string(key), std::nullopt);
    _changes.insert_or_assign(std::string(key), std::nullopt);
}

std::optional<size_t> BackgroundFlushPreferences::FullSize(std::string_view key) const {
    if (_written.contains(key)) return std::nullopt;
    std::lock_guard lock(_storeMutex);
    return _inner.FullSize(key);
}

bool BackgroundFlushPreferences::Flush() {
    Batch batch = std::exchange(_changes, {});
    std::unique_lock lock(_queueMutex);
    _queue.push_back(std::move(batch));
    const uint64_t ticket = ++_handed;
    _wake.notify_one();
    if (_waiting == Waiting::EachFlush) _idle.wait(lock, [&] { return _done >= ticket; });
    return !std::exchange(_failed, false);  // each failure is reported once
}

bool BackgroundFlushPreferences::WaitForWrites() {
    std::unique_lock lock(_queueMutex);
    _idle.wait(lock, [this] { return _done == _handed; });
    return !_failed;
}

std::vector<std::string> BackgroundFlushPreferences::TakeNotices() {
    std::lock_guard lock(_queueMutex);
    return std::exchange(_notices, {});
}

void BackgroundFlushPreferences::Writer() {
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(_queueMutex);
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_queue.empty()) return;  // stopped, and nothing left to write
            batch = std::move(_queue.front());
            _queue.pop_front();
        }
        bool written;
        {
            // The frame loop may hand over more batches meanwhile; only a first read of a key
            // waits here, rather than meet the store halfway through the write.
            std::lock_guard lock(_storeMutex);
            for (const auto& [key, value] : batch) {
                if (!value) _inner.DeleteKey(key);
                else if (const auto* text = std::get_if<std::string>(&*value)) _inner.SetString(key, *text);
                else _inner.SetInt(key, std::get<int64_t>(*value));
            }
            written = _inner.Flush();
            HandOverNotices();
        }
        {
            std::lock_guard lock(_queueMutex);
            if (!written) _failed = true;
            ++_done;
        }
        _idle.notify_all();
    }
}

}  // namespace velmora
