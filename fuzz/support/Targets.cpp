/*
 * Keeps a fixed-size table of fuzz targets, filled during static initialisation and then walked as
 * a pointer range in registration order.
 */
#include <array>
#include <cstdio>
#include <cstdlib>

#include "fuzz/support/Target.h"

namespace Fuzz {
namespace {

constexpr std::size_t kMaxTargets = 32;

struct Registry {
    std::array<Targets::Entry, kMaxTargets> entries{};
    std::size_t count = 0;
};

// Filled by static initialisers, so it must exist before the first of them runs.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

bool Targets::Register(const char* name, TargetFunction function) {
    Registry& registry = TheRegistry();
    // Checked before the write: with 32 entries held, another registration aborts instead of
    // writing past the array.
    if (registry.count == kMaxTargets) {
        std::fprintf(stderr, "fuzz: more than %zu targets; raise kMaxTargets\n", kMaxTargets);
        std::abort();
    }
    registry.entries[registry.count++] = {name, function};
    // The returned value lets a static variable's initialiser make this call.
    return true;
}

const Targets::Entry* Targets::begin() {
    return TheRegistry().entries.data();
}

const Targets::Entry* Targets::end() {
    return TheRegistry().entries.data() + TheRegistry().count;
}

}  // namespace Fuzz
