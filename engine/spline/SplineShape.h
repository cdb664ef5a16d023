#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/spline/Spline.h"

namespace Engine {

// A shape of one or more splines on a scene object. The splines live in the object's local space; whoever
// needs world positions carries them through the object's transform. It takes no part in the frame.
class SplineShape : public Component {
  public:
    const std::vector<Spline>& splines() const { return splines_; }
    // The first spline, or null for a shape without one; valid until the shape's splines change.
    const Spline* firstSpline() const { return splines_.empty() ? nullptr : &splines_.front(); }

    void AddSpline(Spline spline) { splines_.push_back(std::move(spline)); }
    void ClearSplines() { splines_.clear(); }

  private:
    std::vector<Spline> splines_;
};

}  // namespace Engine
