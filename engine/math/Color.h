#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"

namespace Engine {

struct Color32;

// Linear RGBA colour with float channels, nominally 0..1. Alpha defaults to 1 (a default Color is opaque
// black). Converting to and from Color32 is explicit: Color32(c) rounds each clamped channel to the nearest
// of 0..255, Color(c32) divides by 255.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const Color32& c);

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // A warm yellow, slightly less green than (1, 1, 0).
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }

    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    // The same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator/(const Color& c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

// 8-bit RGBA colour (vertex colours, pixels). Alpha defaults to 255.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    // Channels blended then rounded to nearest; t clamped to 0..1.
    static Color32 Lerp(const Color32& x, const Color32& y, float t) {
        t = Mathf::Clamp01(t);
        return {ToByte((x.r + (y.r - x.r) * t) / 255.0f), ToByte((x.g + (y.g - x.g) * t) / 255.0f),
                ToByte((x.b + (y.b - x.b) * t) / 255.0f), ToByte((x.a + (y.a - x.a) * t) / 255.0f)};
    }

    // Clamped to 0..1, scaled to 0..255 and rounded to nearest (halves up); NaN gives 0.
    static std::uint8_t ToByte(float f) {
        if (!(f > 0.0f)) return 0;
        if (f >= 1.0f) return 255;
        return static_cast<std::uint8_t>(std::floor(f * 255.0f + 0.5f));
    }
};

constexpr bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color32& x, const Color32& y) {
    return !(x == y);
}

constexpr Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace Engine
