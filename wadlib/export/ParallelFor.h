#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace wadlib::exporting {

// Runs f(0, state) .. f(n - 1, state) on `threads` threads (0: one per core); each index
// runs once, with the state of the worker that runs it.
template <class State, class F> void parallelFor(std::size_t n, unsigned threads, F&& f) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        State state;
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            f(i, state);
        }
    };
    const unsigned cores = threads != 0 ? threads : std::thread::hardware_concurrency();
    const std::size_t wanted = std::min<std::size_t>(n, cores);
    std::vector<std::thread> pool;
    try {
        for (std::size_t k = 1; k < wanted; ++k) {
            pool.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads than wanted: the ones running share the rest.
    }
    work();
    for (std::thread& t : pool) {
        t.join();
    }
}

// Bytes held by work under way, shared by the workers: one waits while the others hold too
// much, and work larger than the whole bound runs alone.
class MemoryGate {
public:
    explicit MemoryGate(std::uint64_t bound) : bound_(bound) {}

    void acquire(std::uint64_t bytes) {
        std::unique_lock<std::mutex> hold(lock_);
        freed_.wait(hold, [&] { return held_ == 0 || held_ + bytes <= bound_; });
        held_ += bytes;
    }
    void release(std::uint64_t bytes) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            held_ -= bytes;
        }
        freed_.notify_all();
    }

private:
    const std::uint64_t bound_;
    std::mutex lock_;
    std::condition_variable freed_;
    std::uint64_t held_ = 0;
};

} // namespace wadlib::exporting
