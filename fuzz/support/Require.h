#pragma once

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

// Stops the run when a reader breaks one of its promises (a result that contradicts what its header says):
// the fuzzer then keeps the input as a crash, like any sanitizer report.
inline void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

}  // namespace Fuzz
