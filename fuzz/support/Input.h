#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Fuzz {

// One fuzz input: the first byte chooses what the payload is read as, the rest is the payload. An empty input
// has selector 0 and no payload.
struct Input {
    std::uint8_t Selector = 0;
    std::string_view Payload;

    static Input Split(const std::uint8_t* data, std::size_t size) {
        if (size == 0) return {};
        return {data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
    }

    // The whole input as bytes, for targets without a selector.
    static std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
        return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
    }
};

}  // namespace Fuzz
