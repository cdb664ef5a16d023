#pragma once

#include <cstddef>
#include <functional>

namespace Game::Content {

// Runs job(0) .. job(count - 1), spread over up to `maxThreads` threads (the machine's cores at most); the
// calling thread takes part. Jobs must not touch shared state. The first exception a job throws is
// rethrown here once every thread has stopped; the jobs not yet started then do not run.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& job, unsigned maxThreads = 8);

}  // namespace Game::Content
