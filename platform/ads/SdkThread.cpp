#include "platform/ads/SdkThread.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <vector>

#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

std::atomic<double> g_clock{0};
// No queued piece on any SDK thread is due before this SDK time. Raised only by AdvanceClock
// while it holds every thread's lock; lowered by each Post under its thread's lock.
std::atomic<double> g_earliest{std::numeric_limits<double>::infinity()};

// Pieces running now on all SDK threads, and pieces ever started; both changed under the
// running thread's lock.
std::atomic<int> g_running{0};
std::atomic<uint64_t> g_started{0};

void LowerEarliest(double due) {
    double seen = g_earliest.load();
    while (due < seen && !g_earliest.compare_exchange_weak(seen, due)) {
    }
}

struct Registry {
    std::mutex mutex;
    std::vector<SdkThread*> threads;
};

// Never destroyed: a thread kept by a static object may end after the other statics.
Registry& Threads() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

SdkThread::SdkThread(std::string name) : _name(std::move(name)) {
    _thread = std::thread([this] { Run(); });
    Registry& r = Threads();
    std::lock_guard lock(r.mutex);
    r.threads.push_back(this);
}

SdkThread::~SdkThread() { Stop(); }

void SdkThread::Stop() {
    {
        Registry& r = Threads();
        std::lock_guard lock(r.mutex);
        std::erase(r.threads, this);
    }
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void SdkThread::Post(double delay, std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        if (_stop) return;
        const double due = Now() + std::max(0.0, delay);
        _queue.emplace(std::make_pair(due, _next++), std::move(work));
        LowerEarliest(due);
    }
    _wake.notify_all();
}

void SdkThread::Clear() {
    std::lock_guard lock(_mutex);
    _queue.clear();
    _idle.notify_all();
}

bool SdkThread::IdleLocked() const { return !_running && (_queue.empty() || _queue.begin()->first.first > Now()); }

void SdkThread::Settle() {
    if (IsCurrent()) return;  // a piece of work cannot wait for itself
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _stop || IdleLocked(); });
}

void SdkThread::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stop || (!_queue.empty() && _queue.begin()->first.first <= Now()); });
        if (_stop) break;
        auto node = _queue.extract(_queue.begin());
        _running = true;
        ++g_started;
        ++g_running;
        lock.unlock();
        try {
            node.mapped()();
        } catch (const std::exception& e) {
            DebugLog::Error(_name + ": a callback failed: " + e.what());
        } catch (...) {
            DebugLog::Error(_name + ": a callback failed with an unknown error");
        }
        lock.lock();
        _running = false;
        --g_running;
        _idle.notify_all();
    }
    _running = false;
    _idle.notify_all();
}

double SdkThread::Now() { return g_clock.load(); }

void SdkThread::AdvanceClock(double now) {
    const double before = g_clock.exchange(now);
    // Nothing becomes due and nothing seen as due can stop being so: no lock is taken. A Post
    // racing with this lowers g_earliest after the clock moved, so its thread reads the new time.
    if (now >= before && g_earliest.load() > now) return;
    Registry& r = Threads();
    std::lock_guard lock(r.mutex);
    // Every thread stays locked until the new bound is stored, so no Post can slip under it.
    std::vector<std::unique_lock<std::mutex>> held;
    held.reserve(r.threads.size());
    double earliest = std::numeric_limits<double>::infinity();
    for (SdkThread* t : r.threads) {
        // Taken so that a thread between its check and its wait cannot miss the wake-up.
        held.emplace_back(t->_mutex);
        // Woken only where the new time changes what its wait looks at: every frame moves the
        // clock, and waking idle threads for nothing 30 times a second costs more than the game.
        if (!t->_queue.empty()) {
            const double due = t->_queue.begin()->first.first;
            if (due <= now) t->_wake.notify_all();
            earliest = std::min(earliest, due);
        }
        if (now < before) t->_idle.notify_all();  // work seen as due may no longer be
    }
    g_earliest.store(earliest);
}

void SdkThread::SettleAll() {
    // Called every frame: when nothing runs and nothing queued is due, and no piece started
    // meanwhile, every thread is idle already and no lock is taken.
    const uint64_t started = g_started.load();
    if (g_running.load() == 0 && g_earliest.load() > Now() && g_started.load() == started) return;
    Registry& r = Threads();
    std::lock_guard lock(r.mutex);
    bool settled = false;
    while (!settled) {
        settled = true;
        for (SdkThread* t : r.threads) {
            std::unique_lock inner(t->_mutex);
            if (t->IdleLocked()) continue;
            settled = false;
            inner.unlock();
            t->Settle();
        }
    }
}

}  // namespace velmora
