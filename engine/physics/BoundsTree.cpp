/*
 * Sorts world boxes into a list of wide ones and a binary tree over the rest, for the header's
 * queries to walk. Build empties all three vectors, sets the wide boxes aside and hands the others
 * to Split. Split fills in one node from a range of items_, reorders that range in place and
 * recurses on its two halves.
 */
#include "engine/physics/BoundsTree.h"

namespace Engine {

namespace {

constexpr std::uint32_t kLeafSize = 4;

}  // namespace

void BoundsTree::Build(const std::vector<Item>& items) {
    items_.clear();
    wide_.clear();
    nodes_.clear();
    if (items.empty()) return;
    Vector3 lo = items.front().min;
    Vector3 hi = items.front().max;
    for (const Item& item : items) {
        lo = Vector3::Min(lo, item.min);
        hi = Vector3::Max(hi, item.max);
    }
    const Vector3 spread = hi - lo;
    int axis = 0;
    if (spread.y > spread[axis]) axis = 1;
    if (spread.z > spread[axis]) axis = 2;
    // With boxes reaching from 0 to 100 the limit is 50: one 60 long goes to wide_, one exactly 50
    // long stays in the tree. A lone box with any length exceeds half of itself, so it is wide.
    const float wide = spread[axis] * 0.5f;
    for (const Item& item : items) {
        // Compared so that a NaN box stays in the hierarchy, as before.
        if (item.max[axis] - item.min[axis] > wide) {
            wide_.push_back(item);
        } else {
            items_.push_back(item);
        }
    }
    if (items_.empty()) return;
    nodes_.reserve(2 * items_.size());
    nodes_.emplace_back();
    Split(0, 0, static_cast<std::uint32_t>(items_.size()));
}

void BoundsTree::Split(std::uint32_t node, std::uint32_t first, std::uint32_t count) {
    Vector3 lo = items_[first].min;
    Vector3 hi = items_[first].max;
    Vector3 centreLo = (lo + hi) * 0.5f;
    Vector3 centreHi = centreLo;
    std::uint32_t mask = items_[first].mask;
    for (std::uint32_t k = first + 1; k < first + count; ++k) {
        const Item& item = items_[k];
        mask |= item.mask;
        lo = Vector3::Min(lo, item.min);
        hi = Vector3::Max(hi, item.max);
        const Vector3 centre = (item.min + item.max) * 0.5f;
        centreLo = Vector3::Min(centreLo, centre);
        centreHi = Vector3::Max(centreHi, centre);
    }
    nodes_[node].min = lo;
    nodes_[node].max = hi;
    nodes_[node].mask = mask;
    if (count <= kLeafSize) {
        nodes_[node].first = first;
        nodes_[node].count = count;
        return;
    }
    const Vector3 spread = centreHi - centreLo;
    int axis = 0;
    if (spread.y > spread[axis]) axis = 1;
    if (spread.z > spread[axis]) axis = 2;
    // More than 4 items arrive here, so neither half is empty even when all centres coincide: 9
    // give 4 and 5.
    const std::uint32_t half = count / 2;
    const auto begin = items_.begin() + first;
    std::nth_element(begin, begin + half, begin + count, [axis](const Item& a, const Item& b) {
        return a.min[axis] + a.max[axis] < b.min[axis] + b.max[axis];
    });
    // Both children are appended before either recursion, which keeps the right one at left + 1.
    // Nodes are reached by index because growing the vector may move them.
    const auto left = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    nodes_[node].first = left;
    nodes_[node].count = 0;
    Split(left, first, half);
    Split(left + 1, first + half, count - half);
}

}  // namespace Engine
