#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace Engine {

// The backend of a world without a window: it draws nothing, but clears render textures (with a target and
// Skybox or SolidColor clear flags, the viewport's pixels take the background colour) and keeps a copy of
// every list submitted since the last frame began, for tests and tools to read. The copies' pointers are
// only valid while the objects they name live.
class HeadlessRenderBackend : public IRenderBackend {
  public:
    void BeginFrame() override;
    void Submit(const CameraDrawList& list) override;
    void EndFrame() override { ++framesRendered_; }

    // The lists since the last frame began: that frame's, then any rendered on demand since.
    const std::vector<CameraDrawList>& lists() const { return lists_; }
    // The last of those lists of the camera, or null.
    const CameraDrawList* LastListOf(const Camera* camera) const;
    std::uint64_t framesRendered() const { return framesRendered_; }
    void Clear() { lists_.clear(); }

  private:
    std::vector<CameraDrawList> lists_;
    std::uint64_t framesRendered_ = 0;
};

}  // namespace Engine
