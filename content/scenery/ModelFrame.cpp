/*
 * Turns yaw angles into the axes of a model's frame, either upright in the world or relative to a
 * parent frame.
 */
#include "content/scenery/ModelFrame.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Game::Content {

ModelFrame ModelFrame::Upright(const Engine::Vector3& origin, float yawDegrees) {
    const float yaw = yawDegrees * Engine::Mathf::Deg2Rad;
    const float s = std::sin(yaw);
    const float c = std::cos(yaw);
    ModelFrame frame;
    frame.origin = origin;
    frame.forward = Engine::Vector3(s, 0.0f, c);
    frame.right = Engine::Vector3(c, 0.0f, -s);
    return frame;
}

ModelFrame ModelFrame::Child(const Engine::Vector3& local, float yawDegrees) const {
    const float yaw = yawDegrees * Engine::Mathf::Deg2Rad;
    const float s = std::sin(yaw);
    const float c = std::cos(yaw);
    // Copying the parent keeps its up axis, so the child of a tilted frame tilts with it; at 90
    // degrees its forward becomes the parent's right.
    ModelFrame child = *this;
    child.origin = (*this)(local);
    child.forward = forward * c + right * s;
    child.right = right * c - forward * s;
    return child;
}

}  // namespace Game::Content
