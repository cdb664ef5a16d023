/*
 * Represents shapes as trees of nodes that tell how far a point is from the edge, negative inside
 * and positive outside. The factories build nodes, and the combining operations wrap existing ones
 * through shared pointers without changing them. Each Shape also carries a bounding box, which
 * must enclose the visible shape because painting visits only pixels in and just around it. Near
 * returns a slimmer tree for a small region; it gives the right coverage there and must not be
 * used elsewhere.
 */
#include "content/art/Shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"

namespace Game::Content {

using Engine::Rect;
using Engine::Vector2;
using NodePtr = std::shared_ptr<const Shape::Node>;

// A node with nothing to trim hands out itself, which works only while a shared_ptr owns it; nodes
// are therefore made with make_shared.
NodePtr Shape::Node::Near(Vector2 /*c*/, float /*reach*/, float /*margin*/) const {
    return shared_from_this();
}

namespace {

constexpr float kFar = Engine::Mathf::Infinity;

Rect Expanded(const Rect& r, float by) {
    return Rect::MinMaxRect(r.xMin() - by, r.yMin() - by, r.xMax() + by, r.yMax() + by);
}

Rect Joined(const Rect& a, const Rect& b) {
    return Rect::MinMaxRect(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()),
                            std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax()));
}

Rect Overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    return Rect::MinMaxRect(x0, y0, std::max(x0, std::min(a.xMax(), b.xMax())),
                            std::max(y0, std::min(a.yMax(), b.yMax())));
}

Rect BoundsOf(const std::vector<Vector2>& points) {
    if (points.empty()) return Rect();
    float x0 = points[0].x;
    float y0 = points[0].y;
    float x1 = x0;
    float y1 = y0;
    for (const Vector2& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Turns v by the angle whose cosine and sine are given.
Vector2 Turn(Vector2 v, float c, float s) {
    return Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Whether a part is wholly outside (or wholly inside) the ramp everywhere within `reach` of c.
bool FarOutside(float distanceAtCentre, float reach, float margin) {
    // Holds because a distance changes no faster than the point moves: with a reach of 4.95 and a
    // margin of 0.5, a centre distance of 5.5 leaves at least 0.55 all over the region.
    return distanceAtCentre - reach >= margin;
}
bool DeepInside(float distanceAtCentre, float reach, float margin) {
    return distanceAtCentre + reach <= -margin;
}

class Empty final : public Shape::Node {
  public:
    float Distance(Vector2) const override { return kFar; }
};

NodePtr EmptyNode() {
    static const NodePtr empty = std::make_shared<Empty>();
    return empty;
}

class CircleNode final : public Shape::Node {
  public:
    CircleNode(Vector2 c, float r) : c_(c), r_(r) {}
    float Distance(Vector2 p) const override { return Vector2::Distance(p, c_) - r_; }

  private:
    Vector2 c_;
    float r_;
};

class RoundedRectNode final : public Shape::Node {
  public:
    RoundedRectNode(Vector2 c, Vector2 half, float r) : c_(c), half_(half), r_(r) {}
    float Distance(Vector2 p) const override {
        // Folds the point into one quarter and measures from the rectangle shrunk by r. With half
        // sizes (10, 5) and r 2, a point 13 to the right of the centre has qx 5 and qy -3, so the
        // distance is 5 - 2 = 3.
        const float qx = std::fabs(p.x - c_.x) - half_.x + r_;
        const float qy = std::fabs(p.y - c_.y) - half_.y + r_;
        const float outside = Vector2(std::max(qx, 0.0f), std::max(qy, 0.0f)).magnitude();
        return outside + std::min(std::max(qx, qy), 0.0f) - r_;
    }

  private:
    Vector2 c_;
    Vector2 half_;
    float r_;
};

// A polygon's sides, each from its start point with its direction and the inverse of its squared length.
// The distance is the nearest side's; the sign comes from the crossings of a ray from the point along +x
// (or along -x). Near a point only the sides that can be nearest, and only those the ray can cross, are
// kept, the ray going the way that crosses fewer.
class PolygonNode final : public Shape::Node {
  public:
    struct Side {
        float x, y, ex, ey, inv;
    };
    // `complete`: `crossed` holds every side, so either ray may be taken.
    PolygonNode(std::vector<Side> nearest, std::vector<Side> crossed, bool leftward, bool complete)
        : nearest_(std::move(nearest)),
          crossed_(std::move(crossed)),
          leftward_(leftward),
          complete_(complete) {}

    float Distance(Vector2 p) const override {
        float best = kFar;
        for (const Side& s : nearest_) {
            const float wx = p.x - s.x;
            const float wy = p.y - s.y;
            // The clamp keeps the nearest point on the side. A side of no length has inv 0 and is
            // measured as its start point.
            const float t = std::clamp((wx * s.ex + wy * s.ey) * s.inv, 0.0f, 1.0f);
            const float dx = wx - s.ex * t;
            const float dy = wy - s.ey * t;
            best = std::min(best, dx * dx + dy * dy);
        }
        // A side going up with the point on its left, or going down with the point on its right, lies to the
        // point's right.
        bool inside = false;
        for (const Side& s : crossed_) {
            // The tests take in the lower end of a side and leave out the upper, so a ray through
            // a corner where the outline carries on upwards counts it once and the parity stays
            // right.
            const bool up = p.y >= s.y;
            const bool down = p.y < s.y + s.ey;
            const bool left = s.ex * (p.y - s.y) > s.ey * (p.x - s.x);
            // Each crossing flips the result. For a side from (4, 0) up to (4, 10) and the point
            // (1, 5), left is 0 > -30, true, so a rightward ray crosses it and a leftward one does
            // not.
            inside ^= (up && down && left != leftward_) || (!up && !down && left == leftward_);
        }
        // Squared distances are compared above and the root is taken once. If trimming left no
        // side, best is still infinite and only the sign from the crossings carries meaning:
        // wholly in or wholly out.
        const float d = std::sqrt(best);
        return inside ? -d : d;
    }

    NodePtr Near(Vector2 c, float reach, float margin) const override {
        std::vector<Side> nearest;
        for (const Side& s : nearest_) {
            const float wx = c.x - s.x;
            const float wy = c.y - s.y;
            const float t = std::clamp((wx * s.ex + wy * s.ey) * s.inv, 0.0f, 1.0f);
            // A side further than reach + margin from c stays more than margin away from the whole
            // region, so it cannot shape the ramp there.
            if (Vector2(wx - s.ex * t, wy - s.ey * t).magnitude() <= reach + margin) nearest.push_back(s);
        }
        std::vector<Side> right;
        std::vector<Side> left;
        for (const Side& s : crossed_) {
            // The rays are level and start within reach of c, so a side wholly above or below that
            // band is not met. Likewise a rightward ray misses sides that end left of c.x - reach.
            if (std::min(s.y, s.y + s.ey) > c.y + reach || std::max(s.y, s.y + s.ey) < c.y - reach) continue;
            if (std::max(s.x, s.x + s.ex) >= c.x - reach) right.push_back(s);
            if (std::min(s.x, s.x + s.ex) <= c.x + reach) left.push_back(s);
        }
        // Only a complete list can serve either way. Once trimmed it holds the sides for one
        // direction, so a second trim has to keep that direction.
        const bool leftward = complete_ ? left.size() < right.size() : leftward_;
        return std::make_shared<PolygonNode>(std::move(nearest),
                                             leftward ? std::move(left) : std::move(right), leftward, false);
    }

  private:
    std::vector<Side> nearest_;
    std::vector<Side> crossed_;
    bool leftward_;
    bool complete_;
};

class CapsuleNode final : public Shape::Node {
  public:
    CapsuleNode(Vector2 a, Vector2 b, float r) : a_(a), ba_(b - a), r_(r) {
        const float len2 = Vector2::Dot(ba_, ba_);
        inv_ = len2 > 0 ? 1.0f / len2 : 0.0f;
    }
    float Distance(Vector2 p) const override {
        const Vector2 pa = p - a_;
        // For a line from (0, 0) to (10, 0) with radius 2, the point (13, 4) gives 1.3, clamped to
        // 1, so it is 5 from the end and 3 from the edge.
        const float t = Engine::Mathf::Clamp01(Vector2::Dot(pa, ba_) * inv_);
        return (pa - ba_ * t).magnitude() - r_;
    }

  private:
    Vector2 a_;
    Vector2 ba_;
    float r_;
    float inv_;
};

// Measured in a frame turned so the arc's middle points along +y, where it is symmetric about the y axis.
class ArcNode final : public Shape::Node {
  public:
    ArcNode(Vector2 c, float radius, float halfWidth, float middleDeg, float sweepDeg)
        : c_(c), radius_(radius), halfWidth_(halfWidth) {
        const float turn = (90.0f - middleDeg) * Engine::Mathf::Deg2Rad;
        cos_ = std::cos(turn);
        sin_ = std::sin(turn);
        const float halfAperture =
            Engine::Mathf::Clamp(sweepDeg * 0.5f, 0.0f, 180.0f) * Engine::Mathf::Deg2Rad;
        // Angles here are counted from +y, so the sine gives x. A sweep of 180 puts the end at (1,
        // 0); 360 or more closes the ring.
        end_ = Vector2(std::sin(halfAperture), std::cos(halfAperture));
    }
    float Distance(Vector2 p) const override {
        Vector2 q = Turn(p - c_, cos_, sin_);
        q.x = std::fabs(q.x);
        // Past the end's direction the nearest point is the end itself, which makes round caps;
        // otherwise it is on the ring. For a sweep of 180 the test becomes q.y < 0.
        const float d = (end_.y * q.x > end_.x * q.y) ? (q - end_ * radius_).magnitude()
                                                      : std::fabs(q.magnitude() - radius_);
        return d - halfWidth_;
    }

  private:
    Vector2 c_;
    float radius_;
    float halfWidth_;
    float cos_ = 1;
    float sin_ = 0;
    Vector2 end_;
};

class UnionNode final : public Shape::Node {
  public:
    explicit UnionNode(std::vector<NodePtr> parts) : parts_(std::move(parts)) {}
    float Distance(Vector2 p) const override {
        float d = kFar;
        for (const NodePtr& part : parts_)
            d = std::min(d, part->Distance(p));
        return d;
    }
    // A part wholly outside the ramp there never decides the coverage; one wholly inside decides it alone.
    NodePtr Near(Vector2 c, float reach, float margin) const override {
        std::vector<NodePtr> kept;
        for (const NodePtr& part : parts_) {
            const float d = part->Distance(c);
            if (DeepInside(d, reach, margin)) return part;
            if (!FarOutside(d, reach, margin)) kept.push_back(part->Near(c, reach, margin));
        }
        if (kept.empty()) return EmptyNode();
        if (kept.size() == 1) return kept.front();
        return std::make_shared<UnionNode>(std::move(kept));
    }

  private:
    std::vector<NodePtr> parts_;
};

// max(a, b), or with `cut` max(a, -b): the intersection, or a with b cut out.
class CutNode final : public Shape::Node {
  public:
    CutNode(NodePtr a, NodePtr b, bool cut) : a_(std::move(a)), b_(std::move(b)), cut_(cut) {}
    float Distance(Vector2 p) const override {
        const float db = b_->Distance(p);
        return std::max(a_->Distance(p), cut_ ? -db : db);
    }
    NodePtr Near(Vector2 c, float reach, float margin) const override {
        const float da = a_->Distance(c);
        const float db = b_->Distance(c);
        if (FarOutside(da, reach, margin)) return EmptyNode();
        // A cut that misses the region, or a mask that covers it, leaves `a` as it is.
        if (cut_ ? FarOutside(db, reach, margin) : DeepInside(db, reach, margin))
            return a_->Near(c, reach, margin);
        // The reverse case: the cut swallows the region, or the mask does not reach it.
        if (cut_ ? DeepInside(db, reach, margin) : FarOutside(db, reach, margin)) return EmptyNode();
        return std::make_shared<CutNode>(a_->Near(c, reach, margin), b_->Near(c, reach, margin), cut_);
    }

  private:
    NodePtr a_;
    NodePtr b_;
    bool cut_;
};

// |d| - band when `outline`, else d - by.
class OffsetNode final : public Shape::Node {
  public:
    OffsetNode(NodePtr inner, float by, bool outline)
        : inner_(std::move(inner)), by_(by), outline_(outline) {}
    float Distance(Vector2 p) const override {
        const float d = inner_->Distance(p);
        return (outline_ ? std::fabs(d) : d) - by_;
    }
    NodePtr Near(Vector2 c, float reach, float margin) const override {
        // The inner edge lies by_ away from the one drawn, so trimming must look that much
        // further: a shape grown by 4 with margin 0.5 keeps sides up to 4.5 beyond the reach.
        return std::make_shared<OffsetNode>(inner_->Near(c, reach, margin + std::fabs(by_)), by_, outline_);
    }

  private:
    NodePtr inner_;
    float by_;
    bool outline_;
};

// The inner shape turned by (cos, sin) about `pivot` and then moved by `shift`: a point is measured by
// taking it back into the inner shape's frame.
class MovedNode final : public Shape::Node {
  public:
    MovedNode(NodePtr inner, Vector2 pivot, float c, float s, Vector2 shift)
        : inner_(std::move(inner)), pivot_(pivot), cos_(c), sin_(s), shift_(shift) {}
    float Distance(Vector2 p) const override { return inner_->Distance(Back(p)); }
    NodePtr Near(Vector2 c, float reach, float margin) const override {
        // Turning and moving keep lengths, so reach and margin pass through unchanged and only the
        // centre is converted.
        return std::make_shared<MovedNode>(inner_->Near(Back(c), reach, margin), pivot_, cos_, sin_, shift_);
    }

  private:
    // Undone in reverse order: first the shift, then the turn, with the sine negated.
    Vector2 Back(Vector2 p) const { return pivot_ + Turn(p - shift_ - pivot_, cos_, -sin_); }

    NodePtr inner_;
    Vector2 pivot_;
    float cos_;
    float sin_;
    Vector2 shift_;
};

}  // namespace

Shape Shape::Near(Vector2 center, float reach, float margin) const {
    return Shape(node_->Near(center, reach, margin), bounds_);
}

Shape Shape::Circle(Vector2 center, float radius) {
    return Shape(std::make_shared<CircleNode>(center, radius),
                 Expanded(Rect(center.x, center.y, 0, 0), radius));
}

Shape Shape::RoundedRect(const Rect& rect, float radius) {
    const Vector2 half(rect.width * 0.5f, rect.height * 0.5f);
    // At most half the shorter side: a 20 x 6 rectangle asked for 5 gets 3, which makes its short
    // ends half circles.
    const float r = Engine::Mathf::Clamp(radius, 0.0f, std::min(half.x, half.y));
    return Shape(std::make_shared<RoundedRectNode>(rect.center(), half, r), rect);
}

Shape Shape::Polygon(std::vector<Vector2> points) {
    const Rect bounds = BoundsOf(points);
    if (points.size() < 3) return Shape(EmptyNode(), bounds);
    std::vector<PolygonNode::Side> sides;
    const std::size_t n = points.size();
    // j trails i by one and starts at the last point, which closes the polygon. Sides run
    // backwards, from a point to the one before; the crossing test handles either winding.
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vector2 e = points[j] - points[i];
        const float len2 = Vector2::Dot(e, e);
        sides.push_back({points[i].x, points[i].y, e.x, e.y, len2 > 0 ? 1.0f / len2 : 0.0f});
    }
    return Shape(std::make_shared<PolygonNode>(sides, sides, false, true), bounds);
}

Shape Shape::RoundedPolygon(std::vector<Vector2> points, float radius) {
    const std::size_t n = points.size();
    if (n < 3 || radius <= 0) return Polygon(std::move(points));
    // Twice the signed area by the shoelace sum; only its sign matters, so the points may come in
    // either order round the shape.
    float area = 0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i)
        area += points[j].x * points[i].y - points[i].x * points[j].y;
    const float side =
        area > 0 ? 1.0f : -1.0f;  // inward normals lie left of the sides when counter-clockwise
    // Each side moves inwards by `radius`; growing that smaller polygon by `radius` brings the sides back
    // and turns each convex corner into an arc.
    std::vector<Vector2> inset;
    inset.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = points[(i + n - 1) % n];
        const Vector2 v = points[i];
        const Vector2 b = points[(i + 1) % n];
        const Vector2 e1 = (v - a).normalized();
        const Vector2 e2 = (b - v).normalized();
        const Vector2 n1 = Vector2(-e1.y, e1.x) * side;
        const Vector2 n2 = Vector2(-e2.y, e2.x) * side;
        // k is 1 plus the cosine of the turn at the corner, and the step (n1 + n2) * radius / k
        // lands exactly radius away from both sides. For the corner (10, 0) of a counter-clockwise
        // square with radius 2, k is 1 and the point moves to (8, 2).
        const float k = 1.0f + Vector2::Dot(n1, n2);
        // Where the outline doubles back, k nears 0 and the step would run off without limit, so
        // the corner stays put.
        inset.push_back(k > 1e-4f ? v + (n1 + n2) * (radius / k) : v);
    }
    const Shape shrunk = Polygon(std::move(inset));
    // Concave corners, such as the inner ones of a star, come back sharp. Rounding only trims the
    // convex ones, so the box of the given points still encloses the result.
    return Shape(std::make_shared<OffsetNode>(shrunk.node_, radius, false), BoundsOf(points));
}

Shape Shape::Capsule(Vector2 a, Vector2 b, float radius) {
    return Shape(std::make_shared<CapsuleNode>(a, b, radius), Expanded(BoundsOf({a, b}), radius));
}

Shape Shape::Arc(Vector2 center, float radius, float halfWidth, float middleDeg, float sweepDeg) {
    // The bounds are those of the full ring whatever the sweep: loose for a short arc, but not too
    // small.
    return Shape(std::make_shared<ArcNode>(center, radius, halfWidth, middleDeg, sweepDeg),
                 Expanded(Rect(center.x, center.y, 0, 0), radius + halfWidth));
}

Shape Shape::Star(Vector2 center, float outer, float inner, int points, float rotationDeg, float rounding) {
    std::vector<Vector2> corners;
    const int n = std::max(points, 2);
    for (int i = 0; i < 2 * n; ++i) {
        // Tips and notches alternate every 180 / n degrees: with 5 points and a rotation of 90,
        // tips fall at 90, 162 and so on, notches at 126, 198 and so on.
        const float angle =
            (rotationDeg + 180.0f * static_cast<float>(i) / static_cast<float>(n)) * Engine::Mathf::Deg2Rad;
        const float r = (i % 2 == 0) ? outer : inner;
        corners.emplace_back(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
    }
    return RoundedPolygon(std::move(corners), rounding);
}

Shape Shape::Union(std::initializer_list<Shape> shapes) {
    std::vector<NodePtr> parts;
    // Starts from the first shape's box, since joining with a default Rect would stretch the
    // bounds to take in that one too.
    Rect bounds = shapes.size() > 0 ? shapes.begin()->Bounds() : Rect();
    for (const Shape& s : shapes) {
        parts.push_back(s.node_);
        bounds = Joined(bounds, s.Bounds());
    }
    if (parts.empty()) return Shape(EmptyNode(), bounds);
    return Shape(std::make_shared<UnionNode>(std::move(parts)), bounds);
}

Shape Shape::Intersect(const Shape& a, const Shape& b) {
    return Shape(std::make_shared<CutNode>(a.node_, b.node_, false), Overlap(a.Bounds(), b.Bounds()));
}

Shape Shape::Subtract(const Shape& a, const Shape& b) {
    return Shape(std::make_shared<CutNode>(a.node_, b.node_, true), a.Bounds());
}

Shape Shape::Grown(float by) const {
    // A negative amount shrinks the shape but keeps the old box, which still encloses it.
    return Shape(std::make_shared<OffsetNode>(node_, by, false), Expanded(bounds_, std::max(by, 0.0f)));
}

Shape Shape::Outline(float halfWidth) const {
    return Shape(std::make_shared<OffsetNode>(node_, halfWidth, true), Expanded(bounds_, halfWidth));
}

Shape Shape::Rotated(Vector2 pivot, float degrees) const {
    const float rad = degrees * Engine::Mathf::Deg2Rad;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    std::vector<Vector2> corners;
    // Takes the box round the turned box, not round the shape itself: a square box turned by 45
    // degrees gets one about 1.41 times as wide.
    for (const Vector2& corner : {bounds_.min(), Vector2(bounds_.xMax(), bounds_.yMin()), bounds_.max(),
                                  Vector2(bounds_.xMin(), bounds_.yMax())})
        corners.push_back(pivot + Turn(corner - pivot, c, s));
    return Shape(std::make_shared<MovedNode>(node_, pivot, c, s, Vector2::zero()), BoundsOf(corners));
}

Shape Shape::Translated(Vector2 by) const {
    return Shape(std::make_shared<MovedNode>(node_, Vector2::zero(), 1.0f, 0.0f, by),
                 Rect(bounds_.x + by.x, bounds_.y + by.y, bounds_.width, bounds_.height));
}

}  // namespace Game::Content
