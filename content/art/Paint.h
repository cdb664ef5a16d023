#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Game::Content {

// What a shape is filled with: one colour, or a gradient through colour stops. Colours are given with
// straight alpha; between stops they blend weighted by their alpha (premultiplied), so fading to a clear
// stop thins the other colour and never darkens it.
class Paint {
  public:
    struct Stop {
        float at = 0;  // 0..1 along the gradient
        Engine::Color color;
    };

    // A plain colour converts to a solid paint.
    Paint(const Engine::Color& color);  // NOLINT(google-explicit-constructor)

    // `from` at stop 0 and `to` at stop 1; before and after them the end colours hold.
    static Paint Linear(Engine::Vector2 from, Engine::Vector2 to, std::vector<Stop> stops);
    static Paint Linear(Engine::Vector2 from, const Engine::Color& fromColor, Engine::Vector2 to,
                        const Engine::Color& toColor);
    // Stop 0 at the centre, stop 1 at `radius` and beyond.
    static Paint Radial(Engine::Vector2 center, float radius, std::vector<Stop> stops);
    static Paint Radial(Engine::Vector2 center, float radius, const Engine::Color& inner,
                        const Engine::Color& outer);

    bool IsSolid() const { return kind_ == Kind::Solid; }
    // Whether the colour is the same all along each row (a solid paint, or a gradient running straight up
    // or down), so a row needs it only once.
    bool SameAlongRows() const { return kind_ == Kind::Solid || (kind_ == Kind::Linear && axis_.x == 0.0f); }
    // The colour at `p`, premultiplied by its alpha.
    Engine::Color Premultiplied(Engine::Vector2 p) const {
        switch (kind_) {
            case Kind::Solid:
                break;
            case Kind::Linear:
                return Sample(Engine::Vector2::Dot(p - a_, axis_));
            case Kind::Radial:
                return Sample(Engine::Vector2::Distance(p, a_) * inverseRadius_);
        }
        return stops_.front().color;
    }

  private:
    enum class Kind { Solid, Linear, Radial };
    Paint(Kind kind, Engine::Vector2 a, Engine::Vector2 b, float radius, std::vector<Stop> stops);
    Engine::Color Sample(float t) const {
        if (t <= stops_.front().at) return stops_.front().color;
        for (std::size_t i = 1; i < stops_.size(); ++i) {
            if (t < stops_[i].at) {
                const Stop& lo = stops_[i - 1];
                return Engine::Color::LerpUnclamped(lo.color, stops_[i].color, (t - lo.at) * spans_[i]);
            }
        }
        return stops_.back().color;
    }

    Kind kind_ = Kind::Solid;
    Engine::Vector2 a_;
    Engine::Vector2 axis_;  // linear: (to - from) / |to - from|^2
    float inverseRadius_ = 0;
    std::vector<Stop> stops_;   // sorted, colours premultiplied
    std::vector<float> spans_;  // 1 / (stop i - stop i-1)
};

}  // namespace Game::Content
