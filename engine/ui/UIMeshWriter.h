#pragma once

#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/ui/UIDrawList.h"

namespace Engine {

// Writes one graphic's geometry, given in its own space (canvas units, pivot at the origin), into a draw
// list in screen pixels, with one colour and one texture.
class UIMeshWriter {
  public:
    UIMeshWriter(UIDrawList& list, const Matrix4x4& toScreen, Color32 color, const Texture* texture)
        : list_(list), toScreen_(toScreen), color_(color) {
        list_.SetTexture(texture);
    }

    Vector2 ToScreen(const Vector2& local) const {
        const Vector3 p = toScreen_.MultiplyPoint3x4(Vector3(local.x, local.y, 0));
        return {p.x, p.y};
    }
    // True when the own space reaches the screen without rotation or shear.
    bool axisAligned() const { return toScreen_.m(0, 1) == 0.0f && toScreen_.m(1, 0) == 0.0f; }
    const Matrix4x4& toScreen() const { return toScreen_; }
    Color32 color() const { return color_; }
    void SetColor(Color32 color) { color_ = color; }
    void SetTexture(const Texture* texture) { list_.SetTexture(texture); }

    // A rectangle of the own space with a rectangle of the texture; nothing for an empty one.
    void Quad(const Rect& local, const Rect& uv) {
        if (!(local.width > 0) || !(local.height > 0)) return;
        const Vector2 corners[4] = {
            ToScreen({local.xMin(), local.yMin()}), ToScreen({local.xMin(), local.yMax()}),
            ToScreen({local.xMax(), local.yMax()}), ToScreen({local.xMax(), local.yMin()})};
        list_.AddQuad(corners, uv, color_);
    }
    // A quad already in screen pixels.
    void ScreenQuad(const Rect& screen, const Rect& uv) {
        const Vector2 corners[4] = {{screen.xMin(), screen.yMin()},
                                    {screen.xMin(), screen.yMax()},
                                    {screen.xMax(), screen.yMax()},
                                    {screen.xMax(), screen.yMin()}};
        list_.AddQuad(corners, uv, color_);
    }
    // A triangle of the own space with its texture coordinates.
    void Triangle(const Vector2 (&local)[3], const Vector2 (&uv)[3]) {
        const std::uint32_t a = list_.AddVertex(ToScreen(local[0]), uv[0], color_);
        const std::uint32_t b = list_.AddVertex(ToScreen(local[1]), uv[1], color_);
        const std::uint32_t c = list_.AddVertex(ToScreen(local[2]), uv[2], color_);
        list_.AddTriangle(a, b, c);
    }

  private:
    UIDrawList& list_;
    Matrix4x4 toScreen_;
    Color32 color_;
};

}  // namespace Engine
