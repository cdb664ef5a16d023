/*
 * Gathers triangles into shared vertex and index arrays, cutting the indices into consecutive runs
 * of one texture.
 */
#include "engine/ui/UIDrawList.h"

namespace Engine {

void UIDrawList::SetTexture(const Texture* texture) {
    texture_ = texture;
}

void UIDrawList::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The texture is compared here and not in SetTexture, so a texture set without triangles
    // leaves no empty batch. Only the last batch is looked at: textures A, B, A make three
    // batches, which preserves drawing order.
    if (batches_.empty() || batches_.back().texture != texture_) {
        batches_.push_back({texture_, static_cast<std::uint32_t>(indices_.size()), 0});
    }
    indices_.insert(indices_.end(), {a, b, c});
    batches_.back().indexCount += 3;
}

void UIDrawList::AddQuad(const Vector2 (&corners)[4], const Rect& uv, Color32 color) {
    const std::uint32_t a = AddVertex(corners[0], {uv.xMin(), uv.yMin()}, color);
    const std::uint32_t b = AddVertex(corners[1], {uv.xMin(), uv.yMax()}, color);
    const std::uint32_t c = AddVertex(corners[2], {uv.xMax(), uv.yMax()}, color);
    const std::uint32_t d = AddVertex(corners[3], {uv.xMax(), uv.yMin()}, color);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

}  // namespace Engine
