#pragma once

#include <string>

namespace Engine {

// The shortest text that reads back as the same value, invariant culture: "1" for 1.0f, "0.1" for 0.1f,
// "2.5E-05", "1E+15". Fixed notation while the decimal exponent is from -5 up to the type's display
// precision (7 digits for float, 15 for double, or the digit count when that is larger); scientific beyond.
// NaN and infinities are "NaN", "Infinity" and "-Infinity"; negative zero is "-0".
std::string ToString(float value);
std::string ToString(double value);
// The same text appended to `out`.
void AppendShortest(std::string& out, float value);
void AppendShortest(std::string& out, double value);

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> -0).
double RoundHalfToEven(double value);

}  // namespace Engine
