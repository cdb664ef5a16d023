/*
 * Renders the main camera off screen on a key press and stores the result as a PNG, with an empty
 * image standing for the lack of a camera.
 */
#include "framework/core/Utils/TakeScreenShot.h"

#include <string_view>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace TessaroPlatform::Utils {

Engine::RgbaImage TakeScreenShot::Screenshot() {
    Engine::Camera* camera = Engine::Camera::main();
    if (camera == nullptr) return {};
    Engine::RenderTexture target(camera->pixelWidth(), camera->pixelHeight(), 32);
    Engine::RenderTexture* previous = camera->targetTexture();
    camera->SetTargetTexture(&target);
    camera->Render();
    Engine::RgbaImage image = target.ReadPixels();
    // The target is a local object, so the camera must be pointed away from it before it is
    // destroyed on return.
    camera->SetTargetTexture(previous);
    return image;
}

bool TakeScreenShot::SaveScreenshotToFile(const std::filesystem::path& path) {
    const Engine::RgbaImage image = Screenshot();
    if (image.empty()) {
        Engine::Log::Warning("No main camera to take a screenshot with");
        return false;
    }
    const std::vector<std::uint8_t> png = Engine::EncodeToPNG(image);
    // The view carries an explicit length because PNG data contains zero bytes, which would end a
    // C string early.
    return Engine::WriteFileAtomic(path,
                                   std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void TakeScreenShot::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::S)) SaveScreenshotToFile("screenshot.png");
}

}  // namespace TessaroPlatform::Utils
