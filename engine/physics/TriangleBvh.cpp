/*
 * Builds a hierarchy of boxes over a mesh's triangles and finds the nearest triangle a ray meets.
 * Build copies each triangle as a corner and two edges, splits ranges of an index array from the
 * root down, then stores the triangles in the final order, so that a leaf is one contiguous run.
 * Raycast reads only the finished nodes and triangles, walking them with a fixed stack and
 * shortening its reach at each hit. The depth limit in Build is what keeps that stack large
 * enough, so the two must change together.
 */
#include "engine/physics/TriangleBvh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

// A range this small is never split; a leaf can still hold more when the depth limit or coincident
// centres stop the split.
constexpr std::uint32_t kLeafSize = 4;
constexpr int kBins = 16;
constexpr int kMaxDepth = 60;  // the query's stack holds one entry per level, plus one

// A box being grown; empty (min above max) until it takes a point.
struct Grower {
    // With these starting values the first point becomes both corners, and merging an empty box
    // into another changes nothing.
    Vector3 min{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    Vector3 max{-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};
    void Grow(const Vector3& p) {
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
    void Grow(const Vector3& lo, const Vector3& hi) {
        min = Vector3::Min(min, lo);
        max = Vector3::Max(max, hi);
    }
    void Grow(const Grower& b) { Grow(b.min, b.max); }
    float HalfArea() const {
        // Without this an empty box would have infinite area, and infinity times a count of 0 is
        // NaN, which would spoil the split costs.
        if (min.x > max.x) return 0.0f;
        const Vector3 e = max - min;
        return e.x * e.y + e.y * e.z + e.z * e.x;
    }
};

// Entry distance of the ray into the box, when it meets the box within [0, maxT]; `oi` is the origin times
// the inverse direction, so each slab costs one multiply-add per side.
inline bool SlabHit(const Vector3& mn, const Vector3& mx, const Vector3& inv, const Vector3& oi, float maxT,
                    float& entry) {
    // Box side from 2 to 4, origin 1, direction 0.5: inv is 2 and oi is 2, so the ray enters at 2
    // and leaves at 6. A negative direction swaps the two, hence the min and max.
    float t1 = mn.x * inv.x - oi.x;
    float t2 = mx.x * inv.x - oi.x;
    float lo = std::min(t1, t2);
    float hi = std::max(t1, t2);
    t1 = mn.y * inv.y - oi.y;
    t2 = mx.y * inv.y - oi.y;
    lo = std::max(lo, std::min(t1, t2));
    hi = std::min(hi, std::max(t1, t2));
    t1 = mn.z * inv.z - oi.z;
    t2 = mx.z * inv.z - oi.z;
    lo = std::max(lo, std::min(t1, t2));
    hi = std::min(hi, std::max(t1, t2));
    entry = lo;
    // An origin inside the box gives a negative entry and still counts as a hit; a box wholly
    // behind the ray has hi below 0 and fails.
    return hi >= std::max(lo, 0.0f) && lo <= maxT;
}

// A direction component of 0 would make 0 x infinity (NaN) in the slab test; a huge finite inverse keeps
// the test exact for rays that run along a box face.
inline float SafeInverse(float d) {
    return std::fabs(d) > 1e-30f ? 1.0f / d : std::copysign(1e30f, d);
}

}  // namespace

// An empty node list is the state Raycast answers with no hit, so a mesh without triangles needs
// no special case there.
void TriangleBvh::Clear() {
    nodes_.clear();
    triangles_.clear();
    depth_ = 0;
}

// Positions are copied, so later edits to the mesh do not reach the hierarchy until it is built
// again.
void TriangleBvh::Build(const Mesh& mesh) {
    Clear();
    const std::vector<Vector3>& v = mesh.vertices();
    std::vector<Triangle>& source = source_;
    source.clear();
    source.reserve(mesh.triangleCount());
    mesh.ForEachTriangle([&](int a, int b, int c) {
        const Vector3& p0 = v[static_cast<std::size_t>(a)];
        // The index records the triangle's place in the mesh's own order, because the leaves will
        // reorder the triangles and a hit must still name the original one.
        source.push_back(Triangle{p0, v[static_cast<std::size_t>(b)] - p0,
                                  v[static_cast<std::size_t>(c)] - p0,
                                  static_cast<std::uint32_t>(source.size())});
    });
    const auto n = static_cast<std::uint32_t>(source.size());
    if (n == 0) return;

    std::vector<Box>& boxes = boxes_;
    std::vector<Vector3>& centroids = centroids_;
    boxes.resize(n);
    centroids.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Triangle& t = source[i];
        Grower box;
        box.Grow(t.v0);
        box.Grow(t.v0 + t.e1);
        box.Grow(t.v0 + t.e2);
        boxes[i] = {box.min, box.max};
        // This is the centre of the triangle's box, not the mean of its corners; it only decides
        // which side of a split the triangle goes to.
        centroids[i] = (box.min + box.max) * 0.5f;
    }
    // Splitting moves these indices rather than the triangles, and every node's range refers to
    // positions in this array.
    std::vector<std::uint32_t>& order = order_;
    order.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = i;

    // Every split leaves both sides non-empty, so n triangles need at most 2n - 1 nodes.
    nodes_.reserve(2 * static_cast<std::size_t>(n));
    // The root starts as a leaf over everything. A count above 0 marks a leaf whose first is a
    // triangle position; a count of 0 marks an inner node whose first is its left child.
    nodes_.push_back(Node{{}, 0, {}, n});
    std::vector<Task>& tasks = tasks_;
    tasks.assign(1, Task{0, 0});
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        depth_ = std::max(depth_, task.level);
        const std::uint32_t first = nodes_[task.node].first;
        const std::uint32_t count = nodes_[task.node].count;
        Grower bounds;
        Grower centres;
        for (std::uint32_t i = first; i < first + count; ++i) {
            bounds.Grow(boxes[order[i]].min, boxes[order[i]].max);
            centres.Grow(centroids[order[i]]);
        }
        // Padded a little, so rays along a face or through an edge of the box (a flat lane's, say) stay
        // inside its slabs despite rounding.
        const float reach =
            std::max({std::fabs(bounds.min.x), std::fabs(bounds.min.y), std::fabs(bounds.min.z),
                      std::fabs(bounds.max.x), std::fabs(bounds.max.y), std::fabs(bounds.max.z)});
        // The pad grows with the largest coordinate, as float rounding does: a reach of 99 gives
        // 0.0001, and near the origin it stays at about 0.000001.
        const float pad = 1e-6f * (1.0f + reach);
        nodes_[task.node].min = bounds.min - Vector3(pad, pad, pad);
        nodes_[task.node].max = bounds.max + Vector3(pad, pad, pad);
        // Leaving here keeps the node's count above 0, so it stays a leaf.
        if (count <= kLeafSize || task.level >= kMaxDepth) continue;

        const Vector3 extent = centres.max - centres.min;
        int axis = 0;
        if (extent.y > extent[axis]) axis = 1;
        if (extent.z > extent[axis]) axis = 2;
        if (!(extent[axis] > 0.0f)) continue;  // every centre in one place: no split can separate them

        // Binned surface-area heuristic along the widest axis of the centres.
        const float scale = static_cast<float>(kBins) / extent[axis];
        // Centres from 0 to 8 give a scale of 2: a centre at 3 falls in bin 6, and one at 8
        // computes to 16 and is clamped to bin 15.
        auto binOf = [&](std::uint32_t tri) {
            // Clamped as a float, so no value (a NaN vertex's included) is cast out of range.
            const float f = (centroids[tri][axis] - centres.min[axis]) * scale;
            if (!(f > 0.0f)) return 0;
            return f >= static_cast<float>(kBins - 1) ? kBins - 1 : static_cast<int>(f);
        };
        std::array<Grower, kBins> binBoxes;
        std::array<std::uint32_t, kBins> binCounts{};
        for (std::uint32_t i = first; i < first + count; ++i) {
            const int b = binOf(order[i]);
            binBoxes[static_cast<std::size_t>(b)].Grow(boxes[order[i]].min, boxes[order[i]].max);
            ++binCounts[static_cast<std::size_t>(b)];
        }
        // Entry b holds the cost of putting bins 0 to b on the left, so the sweep from the right
        // below can price each split in one pass.
        std::array<float, kBins - 1> leftCost{};
        Grower acc;
        std::uint32_t accCount = 0;
        for (int b = 0; b < kBins - 1; ++b) {
            acc.Grow(binBoxes[static_cast<std::size_t>(b)]);
            accCount += binCounts[static_cast<std::size_t>(b)];
            leftCost[static_cast<std::size_t>(b)] = acc.HalfArea() * static_cast<float>(accCount);
        }
        acc = Grower();
        accCount = 0;
        int bestSplit = -1;
        float bestCost = Mathf::Infinity;
        for (int b = kBins - 1; b > 0; --b) {
            acc.Grow(binBoxes[static_cast<std::size_t>(b)]);
            accCount += binCounts[static_cast<std::size_t>(b)];
            // Each side costs its half area times its triangle count: 3 triangles in area 2 and 2
            // in area 4 cost 6 + 8 = 14. Halving every area does not change which split is
            // cheapest.
            const float cost =
                leftCost[static_cast<std::size_t>(b - 1)] + acc.HalfArea() * static_cast<float>(accCount);
            // Splits with an empty side are refused, and an infinite or NaN cost fails the
            // comparison, so bestSplit can stay -1.
            if (accCount > 0 && accCount < count && cost < bestCost) {
                bestCost = cost;
                bestSplit = b;  // bins below b go left
            }
        }
        std::uint32_t mid = first;
        if (bestSplit > 0) {
            // Only this node's range is reordered, so the ranges of other waiting nodes remain
            // valid. The same binOf is used as for the counts, so the sides match the priced
            // split.
            auto* split = std::partition(order.data() + first, order.data() + first + count,
                                         [&](std::uint32_t tri) { return binOf(tri) < bestSplit; });
            mid = static_cast<std::uint32_t>(split - order.data());
        }
        if (mid == first || mid == first + count) {
            // The bins could not separate them: halve at the median centre.
            mid = first + count / 2;
            // Only the median is put in its sorted place, which is enough to divide the range. The
            // count is above kLeafSize here, so neither half is empty.
            std::nth_element(
                order.begin() + first, order.begin() + mid, order.begin() + first + count,
                [&](std::uint32_t a, std::uint32_t b) { return centroids[a][axis] < centroids[b][axis]; });
        }
        // The children are stored side by side, so the parent needs only the left index and
        // Raycast reaches the right child at first + 1.
        const auto left = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(Node{{}, first, {}, mid - first});
        nodes_.push_back(Node{{}, mid, {}, first + count - mid});
        nodes_[task.node].first = left;
        nodes_[task.node].count = 0;
        tasks.push_back({left, task.level + 1});
        tasks.push_back({left + 1, task.level + 1});
    }

    // This must wait until all splitting is done: only then does the order match the leaf ranges,
    // which from here on index triangles_ directly.
    triangles_.reserve(n);
    for (std::uint32_t i : order)
        triangles_.push_back(source[i]);
}

// The direction need not be unit; t and maxT are measured in its lengths. The hit is written only
// when a triangle is met, and a NaN maxT is refused along with a negative one.
bool TriangleBvh::Raycast(const Vector3& origin, const Vector3& direction, float maxT, Hit& hit) const {
    if (nodes_.empty() || !(maxT >= 0.0f)) return false;
    const Vector3 inv(SafeInverse(direction.x), SafeInverse(direction.y), SafeInverse(direction.z));
    const Vector3 oi = Vector3::Scale(origin, inv);
    struct Entry {
        std::uint32_t node;
        float t;
    };
    // Popping an inner node and pushing two children adds one entry net. Inner nodes reach level
    // 59 at most, so 61 entries are the most ever held.
    std::array<Entry, kMaxDepth + 2> stack;
    int top = 0;
    float best = maxT;
    bool found = false;
    float entry = 0.0f;
    if (!SlabHit(nodes_[0].min, nodes_[0].max, inv, oi, best, entry)) return false;
    stack[static_cast<std::size_t>(top++)] = {0, entry};
    while (top > 0) {
        const Entry e = stack[static_cast<std::size_t>(--top)];
        // A closer hit may have been found since this box was pushed, so its entry is compared
        // with the present best.
        if (e.t > best) continue;
        const Node& node = nodes_[e.node];
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                // Möller-Trumbore, both sides, edges included.
                const Triangle& tri = triangles_[i];
                const Vector3 p = Vector3::Cross(direction, tri.e2);
                const float det = Vector3::Dot(tri.e1, p);
                // Zero means the ray is parallel to the triangle's plane or the triangle has no
                // area. A negative value is kept, which is what lets back faces be hit.
                if (det == 0.0f) continue;
                const float invDet = 1.0f / det;
                const Vector3 s = origin - tri.v0;
                const float u = Vector3::Dot(s, p) * invDet;
                // Here u and w are the shares of e1 and e2 at the crossing. For corner (0,0,0),
                // edges (1,0,0) and (0,1,0), and a ray from (0.25,0.25,-2) along +z, det is -1, u
                // and w are 0.25 and t is 2.
                if (u < 0.0f || u > 1.0f) continue;
                const Vector3 q = Vector3::Cross(s, tri.e1);
                const float w = Vector3::Dot(direction, q) * invDet;
                if (w < 0.0f || u + w > 1.0f) continue;
                const float t = Vector3::Dot(tri.e2, q) * invDet;
                // A first hit exactly at maxT counts, but later ones at the same distance do not,
                // so a tie goes to the triangle tested first, not to the lowest index.
                if (t < 0.0f || t > best || (found && t == best)) continue;
                best = t;
                found = true;
                hit.t = t;
                hit.triangle = tri.index;
                // The normal is not unit length, and its side follows the winding of the corners,
                // not the ray.
                hit.normal = Vector3::Cross(tri.e1, tri.e2);
            }
            continue;
        }
        float tl = 0.0f;
        float tr = 0.0f;
        const Node& l = nodes_[node.first];
        const Node& r = nodes_[node.first + 1];
        const bool hl = SlabHit(l.min, l.max, inv, oi, best, tl);
        const bool hr = SlabHit(r.min, r.max, inv, oi, best, tr);
        // The nearer child is searched first, so farther boxes are often skipped.
        if (hl && hr) {
            // The last entry pushed is the first popped, so the farther child goes on first; at
            // equal distances the left child is searched first.
            if (tl <= tr) {
                stack[static_cast<std::size_t>(top++)] = {node.first + 1, tr};
                stack[static_cast<std::size_t>(top++)] = {node.first, tl};
            } else {
                stack[static_cast<std::size_t>(top++)] = {node.first, tl};
                stack[static_cast<std::size_t>(top++)] = {node.first + 1, tr};
            }
        } else if (hl) {
            stack[static_cast<std::size_t>(top++)] = {node.first, tl};
        } else if (hr) {
            stack[static_cast<std::size_t>(top++)] = {node.first + 1, tr};
        }
    }
    return found;
}

}  // namespace Engine
