/*
 * Holds a texture's pixels to the clamped size kept by its base class, at construction and when
 * they are replaced.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"

namespace Engine {

Texture2D::Texture2D(RgbaImage image) : Texture(image.width, image.height), image_(std::move(image)) {
    // An image 20000 wide meets a width() of 16384, so its pixels are dropped for a new image of
    // the clamped size.
    if (image_.width != width() || image_.height != height() ||
        image_.pixels.size() != static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()))
        image_ = RgbaImage(width(), height());
}

bool Texture2D::SetPixels(const std::vector<Color32>& pixels) {
    if (pixels.size() != image_.pixels.size()) {
        Log::Error("Texture2D.SetPixels: the pixel count does not match the texture's size");
        return false;
    }
    image_.pixels = pixels;
    return true;
}

void Texture2D::ReleaseData() {
    Texture::ReleaseData();
    image_ = RgbaImage();
}

}  // namespace Engine
