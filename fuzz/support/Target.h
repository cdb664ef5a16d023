#pragma once

#include <cstddef>
#include <cstdint>

// A fuzz target's entry point:
//
//     DRIFT_FUZZ_TARGET(SheetCacheFile) {
//         ... read `data`, `size` through one reader, Fuzz::Require what it promises ...
//     }
//
// In the fuzz build (DRIFT_FUZZ_ENTRY) it is libFuzzer's LLVMFuzzerTestOneInput. Elsewhere it registers
// under its name with the replay tests (tests/fuzz), which run the seed corpus and the regression inputs
// through the same code. A target sets itself up on its first input (a function-local static), so the
// same body serves both.

namespace Fuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

// The registry of the replay tests.
class Targets {
  public:
    static bool Register(const char* name, TargetFunction function);
    struct Entry {
        const char* Name;
        TargetFunction Function;
    };
    static const Entry* begin();
    static const Entry* end();
};

}  // namespace Fuzz

#if defined(DRIFT_FUZZ_ENTRY)
#define DRIFT_FUZZ_TARGET(Name) \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define DRIFT_FUZZ_TARGET(Name)                                            \
    static int Name##OneInput(const std::uint8_t* data, std::size_t size); \
    [[maybe_unused]] static const bool k##Name##Registered =               \
        ::Fuzz::Targets::Register(#Name, &Name##OneInput);                 \
    static int Name##OneInput(const std::uint8_t* data, std::size_t size)
#endif
