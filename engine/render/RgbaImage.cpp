/*
 * Clips before writing, so a rectangle that is reversed or wholly outside the image leaves the
 * loops nothing to do.
 */
#include "engine/render/RgbaImage.h"

#include <algorithm>

namespace Engine {

void RgbaImage::Fill(int x0, int y0, int x1, int y1, Color32 c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            pixels[Index(x, y)] = c;
    }
}

}  // namespace Engine
