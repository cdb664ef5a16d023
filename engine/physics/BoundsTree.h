#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {

// A bounding-volume hierarchy over world boxes (the colliders of a physics scene), split at the median of the
// longest axis, at most 4 boxes a leaf. Boxes that span more than half of the whole along its longest axis (a
// road or a lane laid along a circuit) are kept in a list beside it, since each would widen every node above
// it to the whole. Each box carries a set of bits (its collider's layer) and each node the union of those
// below it. A ray visits the boxes it crosses within its reach whose bits meet its mask, the wide ones first
// and then the nearest first; the visitor may shorten the reach as it finds hits.
class BoundsTree {
  public:
    struct Item {
        Vector3 min;
        Vector3 max;
        int id = 0;
        std::uint32_t mask = 0;
    };

    // Builds over the items, keeping the storage of the last build.
    void Build(const std::vector<Item>& items);
    bool empty() const { return nodes_.empty() && wide_.empty(); }
    std::size_t size() const { return items_.size() + wide_.size(); }

    // A ray as the box test wants it: the reciprocal of each direction component (an infinity for a zero
    // one).
    struct RayFrame {
        Vector3 origin;
        Vector3 inverse;
        RayFrame(const Vector3& origin_, const Vector3& direction)
            : origin(origin_), inverse(1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z) {}
    };

    // Where the ray enters the box, for 0 <= t <= reach (inclusive at both ends); false when it misses it
    // there. An undefined slab (a NaN from a zero direction on a face's plane, or a NaN ray) constrains
    // nothing, so the test only ever errs towards a hit. A box inside another never passes where the outer
    // one fails.
    static bool Enter(const Vector3& min, const Vector3& max, const RayFrame& ray, float reach,
                      float& enter) {
        float lo = 0.0f;
        float hi = reach;
        // Most boxes are missed on one axis: an interval that is already empty stays empty.
        Slab(min.x, max.x, ray.origin.x, ray.inverse.x, lo, hi);
        if (lo > hi) return false;
        Slab(min.z, max.z, ray.origin.z, ray.inverse.z, lo, hi);
        if (lo > hi) return false;
        Slab(min.y, max.y, ray.origin.y, ray.inverse.y, lo, hi);
        enter = lo;
        return !(lo > hi);
    }

    // Calls visit(id) for every box the ray crosses within reach whose bits meet the mask, nearer boxes first
    // as far as the hierarchy tells; visit may lower reach, and boxes beyond it are then skipped.
    template <typename Visit>
    void Raycast(const RayFrame& ray, float& reach, std::uint32_t mask, Visit&& visit) const {
        float enter = 0.0f;
        for (const Item& item : wide_) {
            if ((item.mask & mask) != 0 && Enter(item.min, item.max, ray, reach, enter)) visit(item.id);
        }
        if (nodes_.empty()) return;
        const Node& root = nodes_.front();
        if ((root.mask & mask) == 0 || !Enter(root.min, root.max, ray, reach, enter)) return;
        // Left uninitialised: only entries below top are read.
        struct Pending {
            std::uint32_t node;
            float enter;
        };
        std::array<Pending, kMaxDepth> stack;
        std::size_t top = 0;
        stack[top++] = {0, enter};
        while (top > 0) {
            const Pending pending = stack[--top];
            if (pending.enter > reach) continue;
            const Node& node = nodes_[pending.node];
            if (node.count > 0) {
                for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
                    const Item& item = items_[k];
                    if ((item.mask & mask) != 0 && Enter(item.min, item.max, ray, reach, enter))
                        visit(item.id);
                }
                continue;
            }
            const Node& left = nodes_[node.first];
            const Node& right = nodes_[node.first + 1];
            float leftEnter = 0.0f;
            float rightEnter = 0.0f;
            const bool hitLeft = (left.mask & mask) != 0 && Enter(left.min, left.max, ray, reach, leftEnter);
            const bool hitRight =
                (right.mask & mask) != 0 && Enter(right.min, right.max, ray, reach, rightEnter);
            // The farther child goes down first, so the nearer one is taken next.
            if (hitLeft && hitRight) {
                if (leftEnter <= rightEnter) {
                    stack[top++] = {node.first + 1, rightEnter};
                    stack[top++] = {node.first, leftEnter};
                } else {
                    stack[top++] = {node.first, leftEnter};
                    stack[top++] = {node.first + 1, rightEnter};
                }
            } else if (hitLeft) {
                stack[top++] = {node.first, leftEnter};
            } else if (hitRight) {
                stack[top++] = {node.first + 1, rightEnter};
            }
        }
    }

    // Calls visit(id) for every box that meets the box [min, max] (touching counts) whose bits meet the mask.
    template <typename Visit>
    void Overlap(const Vector3& min, const Vector3& max, std::uint32_t mask, Visit&& visit) const {
        for (const Item& item : wide_) {
            if ((item.mask & mask) != 0 && Meets(item.min, item.max, min, max)) visit(item.id);
        }
        if (nodes_.empty()) return;
        std::array<std::uint32_t, kMaxDepth> stack;
        std::size_t top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            if ((node.mask & mask) == 0 || !Meets(node.min, node.max, min, max)) continue;
            if (node.count > 0) {
                for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
                    const Item& item = items_[k];
                    if ((item.mask & mask) != 0 && Meets(item.min, item.max, min, max)) visit(item.id);
                }
                continue;
            }
            stack[top++] = node.first;
            stack[top++] = node.first + 1;
        }
    }
    static bool Meets(const Vector3& aMin, const Vector3& aMax, const Vector3& bMin, const Vector3& bMax) {
        return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y &&
               aMin.z <= bMax.z && bMin.z <= aMax.z;
    }

  private:
    // A median split halves the boxes at every level, so 64 levels hold any count; the stack holds at most
    // one pending node per level plus one.
    static constexpr std::size_t kMaxDepth = 66;
    struct Node {
        Vector3 min;
        std::uint32_t first =
            0;  // a leaf's first item, or an inner node's left child (the right one follows)
        Vector3 max;
        std::uint32_t count = 0;  // items of a leaf; 0 for an inner node
        std::uint32_t mask = 0;   // the union of the bits of every item below
    };
    void Split(std::uint32_t node, std::uint32_t first, std::uint32_t count);
    static void Slab(float min, float max, float origin, float inverse, float& lo, float& hi) {
        float t0 = (min - origin) * inverse;
        float t1 = (max - origin) * inverse;
        if (t0 > t1) std::swap(t0, t1);
        // Written so that a NaN leaves the interval as it was.
        if (t0 > lo) lo = t0;
        if (t1 < hi) hi = t1;
    }

    std::vector<Node> nodes_;
    std::vector<Item> items_;
    std::vector<Item> wide_;
};

}  // namespace Engine
