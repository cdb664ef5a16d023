/*
 * Records each submitted draw list in order and, for a list with a target and a Skybox or
 * SolidColor clear, fills its viewport in the target's colour buffer.
 */
#include "engine/render/HeadlessRenderBackend.h"

#include <cmath>

#include "engine/render/RenderTexture.h"

namespace Engine {

void HeadlessRenderBackend::BeginFrame() {
    lists_.clear();
}

void HeadlessRenderBackend::Submit(const CameraDrawList& list) {
    lists_.push_back(list);
    if (list.target == nullptr) return;
    if (list.clearFlags != CameraClearFlags::Skybox && list.clearFlags != CameraClearFlags::SolidColor)
        return;
    const Rect& r = list.viewport;
    const int x0 = static_cast<int>(std::lround(r.x));
    const int y0 = static_cast<int>(std::lround(r.y));
    // The far edge is the rounded origin plus the rounded size: x 0.5 with width 10 passes 1 and
    // 11.
    list.target->colorBuffer().Fill(x0, y0, x0 + static_cast<int>(std::lround(r.width)),
                                    y0 + static_cast<int>(std::lround(r.height)),
                                    Color32(list.backgroundColor));
}

const CameraDrawList* HeadlessRenderBackend::LastListOf(const Camera* camera) const {
    // Searches backwards, so the newest list of a camera submitted twice wins.
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
        if (it->camera == camera) return &*it;
    }
    return nullptr;
}

}  // namespace Engine
