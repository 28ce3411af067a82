#pragma once
// An event: a list of handlers called in the order added. Add gives the token that Remove takes
// back; += adds a handler for good. Any thread may add, remove and raise: a raise calls the list
// as it was when the raise began, outside the lock, so a handler may add or remove others.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace velmora {

// The start of the game's own events: one handler that does nothing, so raising one never finds
// it empty (Clear comes back to it). `Event<> Saved{WithDoNothing};`
struct EventWithDoNothing {};
inline constexpr EventWithDoNothing WithDoNothing{};

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    Event() = default;
    explicit Event(EventWithDoNothing) : _doNothingFirst(true) { Clear(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    int Add(Handler handler) {
        std::lock_guard lock(_mutex);
        _handlers.emplace_back(++_next, std::move(handler));
        return _next;
    }
    void operator+=(Handler handler) { Add(std::move(handler)); }
    // A token already removed, or never given, changes nothing.
    void Remove(int token) {
        std::lock_guard lock(_mutex);
        std::erase_if(_handlers, [token](const auto& h) { return h.first == token; });
    }
    void Raise(Args... args) const {
        std::vector<std::pair<int, Handler>> handlers;
        {
            std::lock_guard lock(_mutex);
            handlers = _handlers;
        }
        for (const auto& [token, handler] : handlers) handler(args...);
    }
    size_t Count() const {
        std::lock_guard lock(_mutex);
        return _handlers.size();
    }
    // Back to the handlers it started with.
    void Clear() {
        {
            std::lock_guard lock(_mutex);
            _handlers.clear();
        }
        if (_doNothingFirst) Add([](Args...) {});
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<int, Handler>> _handlers;
    int _next = 0;
    bool _doNothingFirst = false;
};

}  // namespace velmora
