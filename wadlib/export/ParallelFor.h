#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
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

} // namespace wadlib::exporting
