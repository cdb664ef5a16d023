#pragma once

namespace Engine {

// Where content sits inside a rectangle (text, layout children).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Horizontal share of an anchor: 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// Vertical share of an anchor measured from the top: 0 upper, 0.5 middle, 1 lower.
constexpr float VerticalFractionFromTop(TextAnchor a) {
    const int row = static_cast<int>(a) / 3;
    return static_cast<float>(row) * 0.5f;
}

// What a text does with a line wider than its rectangle: breaks it at spaces (a word wider than the
// rectangle at characters), or lets it run past the edge.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
// What a text does with lines below its rectangle: leaves them out, or lets them run past the edge.
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// Inner margins of a rectangle, in canvas units.
struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
};

}  // namespace Engine
