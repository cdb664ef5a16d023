/*
 * Turns gradient descriptions into a form that is cheap to sample per pixel. The Linear and Radial
 * factories lead into one constructor, which sorts the stops, premultiplies their colours and
 * works out the inverse spans and axis that sampling relies on. A plain colour skips all that and
 * keeps a single stop.
 */
#include "content/art/Paint.h"

#include <algorithm>
#include <utility>

namespace Game::Content {

using Engine::Color;
using Engine::Vector2;

namespace {

Color Premultiply(const Color& c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

}  // namespace

Paint::Paint(const Color& color) : stops_{{0, Premultiply(color)}}, spans_{0} {}

Paint::Paint(Kind kind, Vector2 a, Vector2 b, float radius, std::vector<Stop> stops)
    : kind_(kind), a_(a), inverseRadius_(radius > 0 ? 1.0f / radius : 0.0f), stops_(std::move(stops)) {
    // Stable, so two stops at the same place keep their given order and make a hard step there.
    std::stable_sort(stops_.begin(), stops_.end(), [](const Stop& x, const Stop& y) { return x.at < y.at; });
    if (stops_.empty()) stops_.push_back({0, Color::clear()});
    spans_.assign(stops_.size(), 0.0f);
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        stops_[i].color = Premultiply(stops_[i].color);
        // Stops at 0.2 and 0.7 give 1 / 0.5 = 2. Coinciding stops keep 0, as no sample falls
        // between them.
        if (i > 0 && stops_[i].at > stops_[i - 1].at) spans_[i] = 1.0f / (stops_[i].at - stops_[i - 1].at);
    }
    const Vector2 d = b - a;
    const float len2 = d.sqrMagnitude();
    // Coinciding ends give a zero axis, so a linear paint samples t = 0 everywhere.
    axis_ = len2 > 0 ? d * (1.0f / len2) : Vector2::zero();
    // A radial paint of no radius is its outer colour everywhere.
    if (kind == Kind::Radial && radius <= 0) {
        kind_ = Kind::Solid;
        stops_ = {stops_.back()};
    }
}

Paint Paint::Linear(Vector2 from, Vector2 to, std::vector<Stop> stops) {
    return Paint(Kind::Linear, from, to, 0, std::move(stops));
}

Paint Paint::Linear(Vector2 from, const Color& fromColor, Vector2 to, const Color& toColor) {
    return Linear(from, to, {{0, fromColor}, {1, toColor}});
}

Paint Paint::Radial(Vector2 center, float radius, std::vector<Stop> stops) {
    return Paint(Kind::Radial, center, center, radius, std::move(stops));
}

Paint Paint::Radial(Vector2 center, float radius, const Color& inner, const Color& outer) {
    return Radial(center, radius, {{0, inner}, {1, outer}});
}

}  // namespace Game::Content
