/*
 * Writes floating-point values as text and rounds halves to even. NaN and infinities are handled
 * first, so only finite values reach DecimalDigits.
 */
#include "engine/core/NumberText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DecimalDigits.h"

namespace Engine {

namespace {

bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

}  // namespace

void AppendShortest(std::string& out, float value) {
    if (AppendNonFinite(out, value)) return;
    const DecimalDigits d = DecimalDigits::OfFloat(value);
    // The precision grows with the digit count, so 16777216, with 8 digits, still gets fixed
    // notation.
    d.AppendGeneral(out, std::max(d.count, 7), 'E', true);
}

void AppendShortest(std::string& out, double value) {
    if (AppendNonFinite(out, value)) return;
    const DecimalDigits d = DecimalDigits::OfDouble(value);
    d.AppendGeneral(out, std::max(d.count, 15), 'E', true);
}

std::string ToString(float value) {
    std::string out;
    AppendShortest(out, value);
    return out;
}

std::string ToString(double value) {
    std::string out;
    AppendShortest(out, value);
    return out;
}

double RoundHalfToEven(double value) {
    if (!std::isfinite(value)) return value;
    const double truncated = std::trunc(value);
    // std::round sends halves away from zero, so an exact half is halved first: 2.5 becomes 2 *
    // round(1.25) = 2, and 3.5 becomes 2 * round(1.75) = 4.
    if (std::fabs(value - truncated) == 0.5) return 2.0 * std::round(value / 2.0);
    return std::round(value);
}

}  // namespace Engine
