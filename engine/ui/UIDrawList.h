#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Engine {

class Texture;

// One corner of the UI's triangles: a screen position in pixels (origin bottom left), a texture coordinate
// and a colour (the graphic's colour with the canvas groups' alpha).
struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color32 color;
};

// A run of triangles drawn with one texture; none draws the vertex colours alone.
struct UIDrawBatch {
    const Texture* texture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Everything the canvases show in one frame, in drawing order (bottom first): triangles over shared
// vertices, in batches of one texture each. It keeps its storage from frame to frame.
class UIDrawList {
  public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
        batches_.clear();
    }

    // Later triangles use this texture (a new batch starts when it differs from the last one's).
    void SetTexture(const Texture* texture);
    std::uint32_t AddVertex(const Vector2& position, const Vector2& uv, Color32 color) {
        vertices_.push_back({position, uv, color});
        return static_cast<std::uint32_t>(vertices_.size() - 1);
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A quad of four corners in order (bottom-left, top-left, top-right, bottom-right) with the texture
    // rectangle spread over them the same way.
    void AddQuad(const Vector2 (&corners)[4], const Rect& uv, Color32 color);

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UIDrawBatch>& batches() const { return batches_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    bool empty() const { return indices_.empty(); }

  private:
    std::vector<UIVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UIDrawBatch> batches_;
    const Texture* texture_ = nullptr;
};

}  // namespace Engine
