#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {

Vector3 ToVector(const SplinePoint& p) {
    return {p.X, p.Y, p.Z};
}

bool Finite(const SplinePoint& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z) && std::isfinite(p.Twist);
}

void Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

}  // namespace

std::optional<Spline> Spline::Build(std::vector<SplinePoint> points, bool closed, std::string* error) {
    const std::size_t n = points.size();
    const std::size_t minimum = closed ? 3 : 2;
    if (n < minimum) {
        Fail(error, "a" + std::string(closed ? " closed" : "n open") + " spline needs at least " +
                        std::to_string(minimum) + " control points, not " + std::to_string(n));
        return std::nullopt;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!Finite(points[i])) {
            Fail(error, "control point " + std::to_string(i) + " is not a finite value");
            return std::nullopt;
        }
    }
    if (n > kMaxPoints) {
        Fail(error, "a spline takes at most " + std::to_string(kMaxPoints) + " control points, not " +
                        std::to_string(n));
        return std::nullopt;
    }
    const std::size_t pairs = closed ? n : n - 1;
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::size_t j = (i + 1) % n;
        if (Vector3::Distance(ToVector(points[i]), ToVector(points[j])) < kMinPointSpacing) {
            Fail(error,
                 "control points " + std::to_string(i) + " and " + std::to_string(j) + " lie on one another");
            return std::nullopt;
        }
    }

    Spline spline;
    spline.closed_ = closed;
    spline.points_ = std::move(points);
    const auto& p = spline.points_;

    // The neighbours of each segment: wrapped on a closed curve, mirrored beyond the ends of an open one.
    auto at = [&](std::ptrdiff_t i) -> Vector3 {
        const auto count = static_cast<std::ptrdiff_t>(n);
        if (closed) return ToVector(p[static_cast<std::size_t>(((i % count) + count) % count)]);
        if (i < 0) return ToVector(p[0]) * 2.0f - ToVector(p[1]);
        if (i >= count) return ToVector(p[n - 1]) * 2.0f - ToVector(p[n - 2]);
        return ToVector(p[static_cast<std::size_t>(i)]);
    };
    spline.segments_.reserve(pairs);
    for (std::size_t s = 0; s < pairs; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        const Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // Centripetal knot intervals: the square roots of the chord lengths.
        const float t01 = std::sqrt(Vector3::Distance(p0, p1));
        const float t12 = std::sqrt(Vector3::Distance(p1, p2));
        const float t23 = std::sqrt(Vector3::Distance(p2, p3));
        // Tangents at p1 and p2 for a parameter running 0..1 over this segment.
        const Vector3 m1 = (p2 - p1) + t12 * ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12));
        const Vector3 m2 = (p2 - p1) + t12 * ((p3 - p2) / t23 - (p3 - p1) / (t12 + t23));
        Segment seg;
        seg.a = p1;
        seg.b = m1;
        seg.c = (p2 - p1) * 3.0f - m1 * 2.0f - m2;
        seg.d = (p1 - p2) * 2.0f + m1 + m2;
        seg.twist0 = p[s].Twist;
        seg.twist1 = p[(s + 1) % n].Twist;
        spline.segments_.push_back(seg);
    }

    // The kLengthSteps steps are shared out among the segments as evenly as they go, so that no step spans
    // two segments (whose parameters may run at very different speeds).
    spline.starts_.resize(pairs + 1);
    for (std::size_t i = 0; i <= pairs; ++i)
        spline.starts_[i] = static_cast<std::uint32_t>((i * kLengthSteps + pairs / 2) / pairs);
    spline.cumulative_.resize(kLengthSteps + 1);
    double sum = 0.0;
    Vector3 previous = spline.segments_.front().At(0.0f);
    spline.cumulative_[0] = 0.0f;
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::uint32_t first = spline.starts_[i];
        const std::uint32_t steps = spline.starts_[i + 1] - first;
        for (std::uint32_t j = 1; j <= steps; ++j) {
            const Vector3 next = spline.segments_[i].At(static_cast<float>(j) / static_cast<float>(steps));
            sum += Vector3::Distance(previous, next);
            spline.cumulative_[first + j] = static_cast<float>(sum);
            previous = next;
        }
    }
    spline.length_ = static_cast<float>(sum);
    for (std::size_t k = 0; k < kLengthSteps; ++k)
        spline.maxStepLength_ =
            std::max(spline.maxStepLength_, spline.cumulative_[k + 1] - spline.cumulative_[k]);

    // Where each step's segment is, and which steps each even slice of the length holds, so that a search
    // only bisects the few steps of one slice.
    spline.stepSegment_.resize(kLengthSteps);
    for (std::size_t i = 0; i < pairs; ++i) {
        for (std::uint32_t k = spline.starts_[i]; k < spline.starts_[i + 1]; ++k)
            spline.stepSegment_[k] = static_cast<std::uint16_t>(i);
    }
    spline.slices_.resize(kSlices + 1);
    std::uint32_t k = 0;
    for (std::size_t b = 0; b <= kSlices; ++b) {
        const float edge = spline.length_ * static_cast<float>(b) / static_cast<float>(kSlices);
        while (k + 1 < kLengthSteps && spline.cumulative_[k + 1] <= edge)
            ++k;
        spline.slices_[b] = k;
    }
    return spline;
}

float Spline::Normalise(float f) const {
    if (std::isnan(f)) return 0.0f;
    if (!closed_) return std::clamp(f, 0.0f, 1.0f);
    const float wrapped = f - std::floor(f);
    return wrapped < 1.0f ? wrapped : 0.0f;  // a tiny negative f rounds up to 1
}

void Spline::Locate(float f, std::size_t& segment, float& u) const {
    const float s = f * length_;
    // The step k with cumulative_[k] <= s < cumulative_[k + 1]: bisected within the slice of s, widened by a
    // step either way against rounding at the slice's edges.
    const auto slice = std::min(static_cast<std::size_t>(std::max(f, 0.0f) * kSlices), kSlices - 1);
    const std::uint32_t lo = slices_[slice] > 0 ? slices_[slice] - 1 : 0;
    const std::uint32_t hi = std::min<std::uint32_t>(slices_[slice + 1] + 2, kLengthSteps);
    const auto it = std::upper_bound(cumulative_.begin() + lo + 1, cumulative_.begin() + hi + 1, s);
    // The road's very end belongs to the last step.
    const auto k =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(it - cumulative_.begin()) - 1, kLengthSteps - 1);
    const float span = cumulative_[k + 1] - cumulative_[k];
    const float within = span > 0.0f ? std::clamp((s - cumulative_[k]) / span, 0.0f, 1.0f) : 0.0f;
    segment = stepSegment_[k];
    const std::uint32_t first = starts_[segment];
    const std::uint32_t steps = starts_[segment + 1] - first;
    u = (static_cast<float>(k - first) + within) / static_cast<float>(steps);
}

Vector3 Spline::PointAtFraction(float f) const {
    std::size_t segment = 0;
    float u = 0.0f;
    Locate(Normalise(f), segment, u);
    return segments_[segment].At(u);
}

float Spline::TwistAtFraction(float f) const {
    std::size_t segment = 0;
    float u = 0.0f;
    Locate(Normalise(f), segment, u);
    const Segment& seg = segments_[segment];
    return seg.twist0 + (seg.twist1 - seg.twist0) * u;
}

void Spline::EvaluateAtFraction(float f, Vector3& point, float& twist) const {
    std::size_t segment = 0;
    float u = 0.0f;
    Locate(Normalise(f), segment, u);
    const Segment& seg = segments_[segment];
    point = seg.At(u);
    twist = seg.twist0 + (seg.twist1 - seg.twist0) * u;
}

float Spline::FractionAtPoint(std::size_t index) const {
    if (index >= segments_.size()) return closed_ ? 0.0f : 1.0f;
    return cumulative_[starts_[index]] / length_;
}

}  // namespace Engine
