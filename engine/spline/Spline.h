#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/spline/SplinePoint.h"

namespace Engine {

// A smooth curve through control points, open or closed, parametrised by arc length.
//
// Between two control points the curve is a centripetal Catmull-Rom segment, which never forms cusps or loops
// within a segment however unevenly the points are spaced. An open curve runs from its first point to its
// last, its end tangents taken from points mirrored beyond the ends (two points give a straight line); a
// closed curve runs on from its last point back to its first. The twist is interpolated linearly between
// control points along each segment.
//
// At construction the curve is sampled in kLengthSteps steps, shared out evenly among the segments and even
// in each segment's parameter; the summed chords are its length, and their running sums are the table that
// turns a fraction of the length into a curve parameter: a binary search, narrowed to the few steps of one of
// kSlices even slices of the length, then linear interpolation within one step. So every evaluation costs one
// short search and one cubic. Evaluation is safe from any thread once built.
class Spline {
  public:
    static constexpr int kLengthSteps = 10000;
    // Control points closer together than this are refused: they would make a segment of no length.
    static constexpr float kMinPointSpacing = 0.001f;
    // So that every segment keeps a fair share of the length steps.
    static constexpr std::size_t kMaxPoints = 2000;

    // The curve through the points, or nothing with the reason in `error` (when given): an open curve needs
    // at least 2 points and a closed one 3 (kMaxPoints at most), every value finite, and consecutive points
    // (the last and the first too, when closed) at least kMinPointSpacing apart.
    static std::optional<Spline> Build(std::vector<SplinePoint> points, bool closed,
                                       std::string* error = nullptr);

    bool closed() const { return closed_; }
    const std::vector<SplinePoint>& points() const { return points_; }
    // Metres along the curve, measured in kLengthSteps steps.
    float length() const { return length_; }
    // The longest of the kLengthSteps chords, metres: how far apart two fractions within one step may lie
    // beyond what their difference of length says.
    float maxStepLength() const { return maxStepLength_; }

    // At fraction f of the length from the first point: on an open curve f is clamped to 0..1, on a closed
    // one it wraps round (1.25 is 0.25). NaN reads as 0.
    Vector3 PointAtFraction(float f) const;
    // Degrees.
    float TwistAtFraction(float f) const;
    void EvaluateAtFraction(float f, Vector3& point, float& twist) const;

    // The fraction of the length at which the curve passes control point `index` (0 for the first).
    float FractionAtPoint(std::size_t index) const;

  private:
    // p(u) = a + u (b + u (c + u d)) for u in 0..1; twist from twist0 to twist1.
    struct Segment {
        Vector3 a, b, c, d;
        float twist0 = 0.0f;
        float twist1 = 0.0f;
        Vector3 At(float u) const { return a + (b + (c + d * u) * u) * u; }
    };

    Spline() = default;
    // The segment and its local parameter at fraction f (already clamped or wrapped).
    void Locate(float f, std::size_t& segment, float& u) const;
    float Normalise(float f) const;

    std::vector<SplinePoint> points_;
    bool closed_ = false;
    std::vector<Segment> segments_;
    static constexpr std::size_t kSlices = 1024;

    std::vector<std::uint32_t> starts_;       // the first length step of each segment, then kLengthSteps
    std::vector<float> cumulative_;           // kLengthSteps + 1 running chord sums, from 0 to length_
    std::vector<std::uint16_t> stepSegment_;  // the segment of each length step
    std::vector<std::uint32_t>
        slices_;  // the step at the start of each of kSlices even slices, then the last
    float length_ = 0.0f;
    float maxStepLength_ = 0.0f;
};

}  // namespace Engine
