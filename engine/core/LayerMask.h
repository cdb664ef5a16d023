#pragma once

#include <cstdint>

namespace Engine {

// A set of layers as a bit mask: bit n stands for layer n (0 to 31). Cameras cull with one and raycasts
// filter with one.
struct LayerMask {
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNothing = 0;

    // The mask of one layer; nothing for a layer outside 0..31.
    static constexpr std::uint32_t Of(int layer) {
        return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
    static constexpr bool Contains(std::uint32_t mask, int layer) { return (mask & Of(layer)) != 0; }
};

}  // namespace Engine
