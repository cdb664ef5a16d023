#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// A 128-bit identifier. The text form is the 16 bytes in order as 32 lower-case hexadecimal digits in groups
// 8-4-4-4-12 joined by "-". The default value is the empty (all-zero) id.
class Guid {
  public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr Guid() = default;
    constexpr explicit Guid(const Bytes& bytes) : bytes_(bytes) {}

    // A random version-4 id from the operating system's secure random source (never the game's seedable
    // generator). Throws std::system_error when the system cannot give random bytes.
    static Guid NewGuid();

    // Accepts 8-4-4-4-12 hexadecimal digits in either case, optionally enclosed in "{" and "}"; nothing else
    // (no white space, no other layouts).
    static bool TryParse(std::string_view text, Guid& out);
    static std::optional<Guid> Parse(std::string_view text);

    std::string ToString() const;
    bool IsEmpty() const { return *this == Guid(); }
    const Bytes& bytes() const { return bytes_; }

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;

  private:
    Bytes bytes_{};
};

}  // namespace Engine

template <>
struct std::hash<Engine::Guid> {
    std::size_t operator()(const Engine::Guid& id) const noexcept;
};
