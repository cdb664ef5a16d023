/*
 * Shares numbered jobs among threads through one atomic counter: each worker, the caller included,
 * takes the next index until none are left or a job has failed.
 */
#include "content/art/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Game::Content {

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& job, unsigned maxThreads) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto work = [&] {
        for (std::size_t i = next++; i < count && !failed; i = next++) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!error) error = std::current_exception();
                failed = true;
            }
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The caller counts as one of the threads: 20 jobs on 4 cores start 3 helpers, and 0 jobs
    // start none.
    const auto helpers = static_cast<unsigned>(
        std::min<std::size_t>({static_cast<std::size_t>(std::min(cores, maxThreads)), count}) -
        (count > 0 ? 1 : 0));
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    // Read without the lock, since the joins above have ended the other threads.
    if (error) std::rethrow_exception(error);
}

}  // namespace Game::Content
