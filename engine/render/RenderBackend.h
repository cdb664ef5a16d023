#pragma once

#include "engine/render/DrawList.h"

namespace Engine {

// What draws the render model: the headless backend, which keeps the lists, or a window backend, which
// draws them. The world's render system calls it on the main thread.
class IRenderBackend {
  public:
    virtual ~IRenderBackend() = default;

    // A frame's rendering begins (step 10 of the frame), before its first camera.
    virtual void BeginFrame() {}
    // One camera's finished draw list. A camera rendered from inside another camera's pre-render callbacks
    // is submitted before that camera, so what it renders into is ready when the outer camera draws.
    // Cameras rendered on demand outside a frame are submitted at once, between frames.
    virtual void Submit(const CameraDrawList& list) = 0;
    // The frame's last camera was submitted.
    virtual void EndFrame() {}
};

}  // namespace Engine
