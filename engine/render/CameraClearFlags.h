#pragma once

namespace Engine {

// What a camera clears its viewport to before drawing: the sky, its background colour, only the depth
// buffer, or nothing at all.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

}  // namespace Engine
