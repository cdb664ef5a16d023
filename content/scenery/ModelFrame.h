#pragma once

#include "engine/math/Vector.h"

namespace Game::Content {

// Where a model stands: an origin and three unit axes. A model is written in its own metres (x to its
// right, y up, z forward) and carried into the world through its frame.
struct ModelFrame {
    Engine::Vector3 origin;
    Engine::Vector3 right{1.0f, 0.0f, 0.0f};
    Engine::Vector3 up{0.0f, 1.0f, 0.0f};
    Engine::Vector3 forward{0.0f, 0.0f, 1.0f};

    // Upright at `origin`, its forward axis turned `yawDegrees` clockwise (seen from above) from +Z.
    static ModelFrame Upright(const Engine::Vector3& origin, float yawDegrees);

    Engine::Vector3 operator()(float x, float y, float z) const {
        return origin + right * x + up * y + forward * z;
    }
    Engine::Vector3 operator()(const Engine::Vector3& local) const {
        return (*this)(local.x, local.y, local.z);
    }
    // The frame moved to a local point and turned about its own up axis.
    ModelFrame Child(const Engine::Vector3& local, float yawDegrees = 0.0f) const;
};

}  // namespace Game::Content
