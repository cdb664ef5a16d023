#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace Engine {

Rect Camera::pixelRect() const {
    const float targetWidth =
        targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
    const float targetHeight =
        targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
    auto clamp01 = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    const float x0 = clamp01(rect.xMin());
    const float x1 = clamp01(rect.xMax());
    const float y0 = clamp01(rect.yMin());
    const float y1 = clamp01(rect.yMax());
    const float left = std::round(x0 * targetWidth);
    const float bottom = std::round(y0 * targetHeight);
    const float right = std::max(left, std::round(x1 * targetWidth));
    const float top = std::max(bottom, std::round(y1 * targetHeight));
    return Rect(left, bottom, right - left, top - bottom);
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width);
}

int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height);
}

void Camera::Render() {
    if (targetTexture == nullptr) return;
    if (clearFlags != CameraClearFlags::Skybox && clearFlags != CameraClearFlags::SolidColor) return;
    const Rect r = pixelRect();
    const Color32 fill(backgroundColor);
    Texture2D& target = targetTexture->color();
    const int x0 = static_cast<int>(r.x);
    const int y0 = static_cast<int>(r.y);
    for (int y = y0; y < y0 + static_cast<int>(r.height); ++y) {
        for (int x = x0; x < x0 + static_cast<int>(r.width); ++x)
            target.SetPixel(x, y, fill);
    }
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> found;
    World* world = World::Current();
    if (world == nullptr) return found;
    world->FindObjectsOfType<Camera>(found);
    std::erase_if(found, [](const Camera* c) { return !c->isActiveAndEnabled(); });
    return found;
}

Camera* Camera::main() {
    for (Camera* c : allCameras()) {
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

}  // namespace Engine
