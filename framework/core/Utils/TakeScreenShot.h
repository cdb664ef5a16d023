#pragma once

#include <filesystem>

#include "engine/core/Component.h"
#include "engine/render/RgbaImage.h"

namespace TessaroPlatform::Utils {

// A developer aid: when the S key goes down, the main camera's view is saved as "screenshot.png" in the
// working directory.
class TakeScreenShot : public Engine::Behaviour {
  public:
    // The main camera rendered into a fresh render texture of its pixel size (32-bit depth), read back as an
    // image; the camera's own target is restored. Empty when there is no main camera.
    static Engine::RgbaImage Screenshot();
    // Screenshot() written as a PNG file (replaced in one step). False when there is nothing to save or the
    // write fails (both logged).
    static bool SaveScreenshotToFile(const std::filesystem::path& path);

  protected:
    void Update() override;
};

}  // namespace TessaroPlatform::Utils
