/*
 * Turns the circuit's spline into a list of cross-sections and answers questions about them. The
 * constructor sorts the requested distances, evaluates a row at each and lets Subdivide add rows
 * where the curve strays from a straight piece; Index then files the sections in a grid of ground
 * cells. Between searches the rows by distance, Nearest searches the grid by position. Both rely
 * on the rows staying as the constructor left them, in ascending order of distance.
 */
#include "content/scenery/RoadPath.h"

#include <algorithm>
#include <cmath>

#include "content/scenery/RoadLayout.h"
#include "engine/math/Mathf.h"

namespace Game::Content {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// Where the point (px, pz) falls on the segment a-b seen from above: the fraction along it and the square of
// its distance.
void Project(const Vector3& a, const Vector3& b, float px, float pz, float& fraction, float& distance2) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float length2 = dx * dx + dz * dz;
    // The clamp keeps the result on the segment, and a segment with no length on the ground counts
    // as its point a. For a segment from (0, 0) to (10, 0), the point (4, 3) gives the fraction
    // 0.4 and the squared distance 9.
    fraction = length2 > 0.0f ? std::clamp(((px - a.x) * dx + (pz - a.z) * dz) / length2, 0.0f, 1.0f) : 0.0f;
    const float ex = a.x + dx * fraction - px;
    const float ez = a.z + dz * fraction - pz;
    distance2 = ex * ex + ez * ez;
}

}  // namespace

// Rows whose up axes differ by more than a degree are split: the straight pieces between them then tilt from
// the road's own up axis by less than that.
const float RoadPath::kMaxTurn = std::cos(1.0f * Engine::Mathf::Deg2Rad);

RoadPath::RoadPath(const Race::CircuitBehaviour& circuit, std::vector<float> breaks)
    : circuit_(circuit), length_(circuit.Length()), loop_(circuit.IsLoop()) {
    // Written this way round so that a NaN length is turned away too. The rows then stay empty,
    // and Between and Nearest answer with their defaults.
    if (!(length_ > 0.0f)) return;
    breaks.push_back(0.0f);
    breaks.push_back(length_);
    std::sort(breaks.begin(), breaks.end());
    std::vector<float> kept;
    for (float d : breaks) {
        if (!(d >= 0.0f && d <= length_)) continue;
        if (!kept.empty() && d - kept.back() < 0.05f) continue;
        kept.push_back(d);
    }
    // The road's end needs its own row even when a break just before it kept it out of the list:
    // with a length of 100 m and a break at 99.97 m, that break moves to 100 m. The list is not
    // empty here, since 0 passes the filter.
    if (length_ - kept.back() > 0.0f && length_ - kept.back() < 0.05f) kept.back() = length_;
    rows_.push_back(RowAt(kept.front()));
    for (std::size_t i = 1; i < kept.size(); ++i) {
        const RoadRow b = RowAt(kept[i]);
        // A copy, since Subdivide appends to rows_ and may move its storage, which would leave a
        // reference dangling.
        const RoadRow a = rows_.back();
        Subdivide(a, b, 0);
        rows_.push_back(b);
    }
    Index();
}

RoadRow RoadPath::RowAt(float distance) const {
    RoadRow row;
    row.distance = distance;
    Engine::Quaternion rotation;
    float direction = 0.0f;
    const float t = distance / length_;
    circuit_.EvaluateSplineNormalized(t, 0.0f, 0.0f, 0.0f, row.centre, rotation, direction);
    Vector3 left;
    // The same place moved by 1 to the side: the difference between the two positions is the side
    // axis, with the circuit's own length and tilt.
    circuit_.EvaluateSplineNormalized(t, 0.0f, 1.0f, 0.0f, left, rotation, direction);
    row.forward = rotation * Vector3::forward();
    row.side = left - row.centre;
    // As the circuit makes its up axis: side x forward, as long as the side axis.
    row.up = Vector3::Cross(row.side, row.forward);
    return row;
}

RoadRow RoadPath::Between(float distance) const {
    if (rows_.empty()) return RoadRow{};
    const auto after = std::lower_bound(rows_.begin(), rows_.end(), distance,
                                        [](const RoadRow& row, float d) { return row.distance < d; });
    // The search finds the first row at or beyond the distance. Outside the road's range the end
    // rows answer; a loop does not wrap round here.
    if (after == rows_.begin()) return rows_.front();
    if (after == rows_.end()) return rows_.back();
    const RoadRow& a = *(after - 1);
    const RoadRow& b = *after;
    const float f = (distance - a.distance) / std::max(b.distance - a.distance, 1e-6f);
    RoadRow row;
    row.distance = distance;
    row.centre = a.centre + (b.centre - a.centre) * f;
    // Side and up are not normalised, so that At gives points on the straight line between the two
    // rows' points.
    row.side = a.side + (b.side - a.side) * f;
    row.up = a.up + (b.up - a.up) * f;
    row.forward = (a.forward + (b.forward - a.forward) * f).normalized();
    return row;
}

void RoadPath::Subdivide(const RoadRow& a, const RoadRow& b, int depth) {
    const float span = b.distance - a.distance;
    // A section under 1 m would leave halves shorter than kMinSection; the depth limit bounds the
    // recursion.
    if (span < 2.0f * kMinSection || depth > 12) return;
    const RoadRow mid = RowAt(a.distance + 0.5f * span);
    // Both the centre line and the outer edge of the barriers must stay near the straight piece.
    bool split = span > kMaxSection || Vector3::Dot(a.Normal(), b.Normal()) < kMaxTurn;
    for (float across : {0.0f, kVergeOuter + 0.5f, -(kVergeOuter + 0.5f)}) {
        // On a bend of 100 m radius a 6 m section strays by about 6 * 6 / (8 * 100) = 0.045 m and
        // is split; its 3 m halves stray by about 0.011 m and stay.
        const Vector3 chord = 0.5f * (a.At(across) + b.At(across));
        if ((mid.At(across) - chord).magnitude() > kTolerance) split = true;
    }
    if (!split) return;
    // Adds the rows inside the section in order of distance; the two end rows belong to the
    // caller.
    Subdivide(a, mid, depth + 1);
    rows_.push_back(mid);
    Subdivide(mid, b, depth + 1);
}

void RoadPath::Index() {
    min_ = Vector2(rows_.front().centre.x, rows_.front().centre.z);
    max_ = min_;
    for (const RoadRow& row : rows_) {
        min_ = Vector2::Min(min_, Vector2(row.centre.x, row.centre.z));
        max_ = Vector2::Max(max_, Vector2(row.centre.x, row.centre.z));
    }
    // The bounds hold z in their y. The extra cell takes the far edge: with an extent of 64 m, a
    // point at 64 m falls in cell 2, the third.
    cellsX_ = std::max(1, static_cast<int>(std::ceil((max_.x - min_.x) / cellSize_)) + 1);
    cellsZ_ = std::max(1, static_cast<int>(std::ceil((max_.y - min_.y) / cellSize_)) + 1);
    cells_.assign(static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsZ_), {});
    auto cell = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / cellSize_)), 0, count - 1);
    };
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
        const Vector3& a = rows_[i].centre;
        const Vector3& b = rows_[i + 1].centre;
        // A section is filed under every cell its bounding rectangle touches, so Nearest may meet
        // it more than once, which does not change the result.
        const int x0 = cell(std::min(a.x, b.x), min_.x, cellsX_);
        const int x1 = cell(std::max(a.x, b.x), min_.x, cellsX_);
        const int z0 = cell(std::min(a.z, b.z), min_.y, cellsZ_);
        const int z1 = cell(std::max(a.z, b.z), min_.y, cellsZ_);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x)
                cells_[Cell(x, z)].push_back(static_cast<int>(i));
        }
    }
}

RoadProximity RoadPath::Nearest(float x, float z, float within) const {
    RoadProximity best;
    // Stands for nothing found: if no section comes nearer, this is returned with height and along
    // left at 0.
    best.distance = within + 1.0f;
    if (rows_.size() < 2) return best;
    float best2 = best.distance * best.distance;
    // Rings of cells outwards from the point's cell (clamped into the grid), until no nearer section can be.
    const int cx = static_cast<int>(std::floor((x - min_.x) / cellSize_));
    const int cz = static_cast<int>(std::floor((z - min_.y) / cellSize_));
    const float outside = std::max({min_.x - x, x - max_.x, min_.y - z, z - max_.y, 0.0f});
    // A point outside the bounds skips rings that cannot reach the grid: 100 m beyond the edge,
    // firstRing is 3 and the search starts at ring 2.
    const int firstRing = static_cast<int>(std::floor(outside / cellSize_));
    const int lastRing = static_cast<int>(std::ceil(within / cellSize_)) + firstRing + 1;
    for (int ring = std::max(0, firstRing - 1); ring <= lastRing; ++ring) {
        for (int gz = cz - ring; gz <= cz + ring; ++gz) {
            if (gz < 0 || gz >= cellsZ_) continue;
            const bool edgeRow = gz == cz - ring || gz == cz + ring;
            // The first and last rows of a ring are walked cell by cell, the rows between them
            // only at their two ends, since their inner cells belong to smaller rings.
            for (int gx = cx - ring; gx <= cx + ring; gx += (edgeRow ? 1 : 2 * std::max(ring, 1))) {
                if (gx < 0 || gx >= cellsX_) continue;
                for (int section : cells_[Cell(gx, gz)]) {
                    const RoadRow& a = rows_[static_cast<std::size_t>(section)];
                    const RoadRow& b = rows_[static_cast<std::size_t>(section) + 1];
                    float fraction = 0.0f;
                    float distance2 = 0.0f;
                    Project(a.centre, b.centre, x, z, fraction, distance2);
                    if (distance2 < best2) {
                        best2 = distance2;
                        best.height = a.centre.y + (b.centre.y - a.centre.y) * fraction;
                        best.along = a.distance + (b.distance - a.distance) * fraction;
                    }
                }
                if (ring == 0) break;
            }
        }
        // Every section not yet seen lies beyond this ring.
        const float reached = static_cast<float>(ring) * cellSize_;
        // After ring 1 whatever is unseen lies at least 32 m away, so a section found at 20 m
        // cannot be beaten.
        if (best2 <= reached * reached && ring >= firstRing) break;
    }
    best.distance = std::sqrt(best2);
    return best;
}

}  // namespace Game::Content
