#pragma once
// A thread of a simulated outside SDK (an ad network, the remote configuration service). Work
// posted to it runs there, one piece at a time, in the order of its due time, once the SDK
// clock has reached that time. The SDK clock is game time: the frame loop (AdScreen) or a test
// moves it on, so loads, countdowns and fetches take seconds of game time and a scripted run is
// repeatable. SettleAll waits until no SDK thread has work that is due or running.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace velmora {

class SdkThread {
public:
    explicit SdkThread(std::string name);
    // Stop().
    ~SdkThread();
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    const std::string& Name() const { return _name; }
    // Runs `work` on this thread once `delay` seconds of SDK time from now have passed.
    void Post(double delay, std::function<void()> work);
    // Drops every piece not yet started.
    void Clear();
    // For good: drops what is queued, lets the running piece end and joins; later posts are
    // dropped. Not from the thread itself.
    void Stop();
    // Waits until nothing due is queued here and nothing runs.
    void Settle();
    // True when called from this thread.
    bool IsCurrent() const { return std::this_thread::get_id() == _thread.get_id(); }

    // The SDK clock, in seconds; any thread may read it.
    static double Now();
    // Sets the clock (the frame loop gives it game time) and wakes every SDK thread.
    static void AdvanceClock(double now);
    // Settles every SDK thread, again and again until all are idle at once (a piece may post
    // work to another thread).
    static void SettleAll();

private:
    void Run();
    bool IdleLocked() const;

    std::string _name;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::map<std::pair<double, uint64_t>, std::function<void()>> _queue;
    uint64_t _next = 0;
    bool _running = false;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace velmora
