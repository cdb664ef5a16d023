#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Game::Content {

// A filled 2D shape given by its signed distance: negative inside, positive outside, in pixels, at any point
// of the bitmap's plane (origin at the bottom-left corner, y up). Every shape built here has a distance that
// changes by at most the distance moved (the primitives are exact; unions, cuts, growing and outlines keep
// that bound), which is what lets the painter skip whole blocks far from an edge.
//
// `Bounds` holds every point where the distance can be 0 or less. Shapes are small immutable values that
// share their parts.
class Shape {
  public:
    // One part of a shape: a primitive, or a combination of parts.
    class Node : public std::enable_shared_from_this<Node> {
      public:
        virtual ~Node() = default;
        virtual float Distance(Engine::Vector2 p) const = 0;
        // What reads the same within `reach` of `c` for distances up to `margin` (see Near below); the node
        // itself unless it can leave something out.
        virtual std::shared_ptr<const Node> Near(Engine::Vector2 c, float reach, float margin) const;
    };

    float Distance(Engine::Vector2 p) const { return node_->Distance(p); }
    const Engine::Rect& Bounds() const { return bounds_; }

    // A shape that reads the same as this one, for every point within `reach` of `center` and every
    // distance up to `margin` from the edge (the coverage ramp), but leaves out the parts that cannot
    // matter there: the far pieces of a union, the far sides of a polygon. Cheaper to measure near an edge.
    Shape Near(Engine::Vector2 center, float reach, float margin) const;

    static Shape Circle(Engine::Vector2 center, float radius);
    // A rectangle whose corners are quarter circles of `radius` (cut to half the shorter side).
    static Shape RoundedRect(const Engine::Rect& rect, float radius);
    // A simple polygon, points in either winding.
    static Shape Polygon(std::vector<Engine::Vector2> points);
    // The polygon with its convex corners rounded to `radius` (its outline stays where it is along the
    // straight parts); `radius` should be small next to the sides.
    static Shape RoundedPolygon(std::vector<Engine::Vector2> points, float radius);
    // Every point within `radius` of the segment a-b (a stroke with round ends).
    static Shape Capsule(Engine::Vector2 a, Engine::Vector2 b, float radius);
    // A stroke of half width `halfWidth` along the circle of `radius`, with round ends, sweeping `sweepDeg`
    // degrees centred on the direction `middleDeg` (0 along +x, counter-clockwise).
    static Shape Arc(Engine::Vector2 center, float radius, float halfWidth, float middleDeg, float sweepDeg);
    // A star of `points` tips at `outer` radius and notches at `inner`, the first tip at `rotationDeg`, its
    // tips rounded to `rounding`.
    static Shape Star(Engine::Vector2 center, float outer, float inner, int points, float rotationDeg = 90.0f,
                      float rounding = 0.0f);

    static Shape Union(std::initializer_list<Shape> shapes);
    static Shape Intersect(const Shape& a, const Shape& b);
    // `a` with `b` cut out of it.
    static Shape Subtract(const Shape& a, const Shape& b);

    // Grown outwards by `by` pixels (negative shrinks); corners round off as they grow.
    Shape Grown(float by) const;
    // A band of half width `halfWidth` centred on the edge.
    Shape Outline(float halfWidth) const;
    // Turned by `degrees` counter-clockwise about `pivot`.
    Shape Rotated(Engine::Vector2 pivot, float degrees) const;
    Shape Translated(Engine::Vector2 by) const;

  private:
    Shape(std::shared_ptr<const Node> node, Engine::Rect bounds) : node_(std::move(node)), bounds_(bounds) {}

    std::shared_ptr<const Node> node_;
    Engine::Rect bounds_;
};

}  // namespace Game::Content
