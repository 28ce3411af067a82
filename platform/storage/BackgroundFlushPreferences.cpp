#include "platform/storage/BackgroundFlushPreferences.hpp"

namespace velmora {

BackgroundFlushPreferences::BackgroundFlushPreferences(IPreferences& inner)
    : _inner(inner), _thread([this] { Writer(); }) {}

BackgroundFlushPreferences::~BackgroundFlushPreferences() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    _thread.join();  // the writer empties the queue before it stops
}

const std::optional<BackgroundFlushPreferences::Value>& BackgroundFlushPreferences::Lookup(std::string_view key) const {
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    std::optional<Value> value;
    {
        std::lock_guard lock(_mutex);
        if (auto text = _inner.GetString(key)) value = std::move(*text);
        else if (auto number = _inner.GetInt(key)) value = *number;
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
    std::lock_guard lock(_mutex);
    return _inner.FullSize(key);
}

bool BackgroundFlushPreferences::Flush() {
    bool failed;
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(_changes));
        failed = _failed;
        _failed = false;  // each failure is reported once
    }
    _changes.clear();
    _wake.notify_one();
    return !failed;
}

bool BackgroundFlushPreferences::WaitForWrites() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
    return !_failed;
}

std::vector<std::string> BackgroundFlushPreferences::TakeNotices() {
    std::lock_guard lock(_mutex);
    return _inner.TakeNotices();
}

void BackgroundFlushPreferences::Writer() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_queue.empty()) return;  // stopped, and nothing left to write
        Batch batch = std::move(_queue.front());
        _queue.pop_front();
        _busy = true;
        // Under the lock: a first read of a key on the main thread waits for this write rather
        // than meet the store halfway through it.
        for (const auto& [key, value] : batch) {
            if (!value) _inner.DeleteKey(key);
            else if (const auto* text = std::get_if<std::string>(&*value)) _inner.SetString(key, *text);
            else _inner.SetInt(key, std::get<int64_t>(*value));
        }
        if (!_inner.Flush()) _failed = true;
        _busy = false;
        _idle.notify_all();
    }
}

}  // namespace velmora
