/*
 * Draws meshes on the CPU into an enlarged colour buffer with a matching depth buffer, then
 * averages that buffer down to an image. The camera and light are stored state read at draw time,
 * so changing them affects only later draws. DrawHierarchy picks the renderers and hands them to
 * DrawMesh, which projects each triangle, gives it one flat colour and passes it to DrawTriangle
 * for coverage, depth test and blending. Drawing accumulates until Clear, and Resolve reads the
 * buffer without changing it.
 */
#include "content/art/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace Game::Content {

using Engine::Color;
using Engine::Vector3;

namespace {

// Nearest distance a perspective view accepts. It keeps 1 / z at 20 or less, and a triangle with
// any corner nearer is dropped whole, not clipped.
constexpr float kNear = 0.05f;

// Source-over blending with straight alpha in and out. White at alpha 0.25 over opaque black gives
// alpha 1 and grey 0.25; over a clear pixel the source keeps its own colour, because the result is
// divided by outA.
Color Over(const Color& dst, const Color& src) {
    const float a = Engine::Mathf::Clamp01(src.a);
    const float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f) return Color::clear();
    const auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / outA; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
}

// With rows running downwards and front faces of positive area, a top edge runs rightwards along a row and
// a left edge runs upwards.
template <typename P>
bool IsTopLeft(const P& from, const P& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // The triangle sharing this edge walks it the other way, so both signs flip and just one of
    // the two owns it. For (0,0), (4,0), (0,4) the first edge is a top edge, the last a left edge,
    // and the slanted one is not owned.
    return (dy == 0.0f && dx > 0.0f) || dy < 0.0f;
}

bool Covers(float edge, bool topLeft) {
    return edge > 0.0f || (edge == 0.0f && topLeft);
}

}  // namespace

// The buffer sizes derive from the already clamped members, so those must stay declared ahead of
// them in the class. Depth starts at 0, which stands for infinitely far because nearer points
// store larger values.
SoftwareRasterizer::SoftwareRasterizer(int width, int height, int supersample)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      supersample_(std::clamp(supersample, 1, 8)),
      bufferWidth_(width_ * supersample_),
      bufferHeight_(height_ * supersample_),
      colour_(static_cast<std::size_t>(bufferWidth_) * static_cast<std::size_t>(bufferHeight_),
              Color::clear()),
      depth_(colour_.size(), 0.0f) {}

void SoftwareRasterizer::LookAt(const Vector3& eye, const Vector3& target, float fieldOfView,
                                const Vector3& upHint) {
    eye_ = eye;
    forward_ = (target - eye).normalized();
    // Left-handed: right = up x forward.
    right_ = Vector3::Cross(upHint, forward_).normalized();
    // The cross product vanishes when upHint is parallel to the view, as when looking straight
    // down with a vertical hint; the world's right axis then stands in.
    if (right_.sqrMagnitude() < 1e-6f) right_ = Vector3::right();
    up_ = Vector3::Cross(forward_, right_);
    orthographic_ = false;
    const float halfHeight = std::tan(0.5f * fieldOfView * Engine::Mathf::Deg2Rad);
    // Buffer pixels per unit at distance 1, with fieldOfView as the vertical angle. At 90 degrees
    // and 512 rows this is 256, so a point 1 to the right at depth 2 lands 128 pixels from the
    // middle.
    scale_ = 0.5f * static_cast<float>(bufferHeight_) / halfHeight;
}

void SoftwareRasterizer::LookAtOrthographic(const Vector3& eye, const Vector3& target, float height,
                                            const Vector3& upHint) {
    // Called for the eye and axes only. The 60 has no effect, since the mode and scale it sets are
    // both replaced below, which is why they must follow this call.
    LookAt(eye, target, 60.0f, upHint);
    orthographic_ = true;
    scale_ = static_cast<float>(bufferHeight_) / height;
}

void SoftwareRasterizer::SetLight(const Vector3& direction, const Color& colour, const Color& ambient) {
    lightDirection_ = direction.normalized();
    lightColour_ = colour;
    ambient_ = ambient;
}

void SoftwareRasterizer::Clear(const Engine::Color32& colour) {
    std::fill(colour_.begin(), colour_.end(), Color(colour));
    std::fill(depth_.begin(), depth_.end(), 0.0f);
}

SoftwareRasterizer::ScreenPoint SoftwareRasterizer::Project(const Vector3& world) const {
    const Vector3 d = world - eye_;
    const float x = Vector3::Dot(d, right_);
    const float y = Vector3::Dot(d, up_);
    const float z = Vector3::Dot(d, forward_);
    ScreenPoint p;
    if (orthographic_) {
        p.x = 0.5f * static_cast<float>(bufferWidth_) + x * scale_;
        p.y = 0.5f * static_cast<float>(bufferHeight_) - y * scale_;
        // Falls as z grows, like the perspective depth, so one "larger is nearer" test serves both
        // modes: z = 0 gives 1, z = 3 gives 0.25.
        p.depth = 1.0f / (1.0f + std::max(z, 0.0f));
        p.valid = z > 0.0f;
    } else {
        if (z < kNear) return p;
        p.x = 0.5f * static_cast<float>(bufferWidth_) + x / z * scale_;
        p.y = 0.5f * static_cast<float>(bufferHeight_) - y / z * scale_;
        // The reciprocal of z, unlike z itself, varies linearly across the screen, so DrawTriangle
        // can interpolate it with plain edge weights.
        p.depth = 1.0f / z;
        p.valid = true;
    }
    return p;
}

void SoftwareRasterizer::DrawTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                                      const Color& colour, bool blend) {
    // Pixel rows run downwards, so a triangle clockwise on screen has a positive signed area here.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Zero area is rejected and counted here too, which keeps the division by area below defined.
    if (area <= 0.0f) {
        ++backFaces_;
        return;
    }
    ++frontFaces_;
    // A pixel on an edge two triangles share belongs to one of them only (the top and left edges' owner), so
    // a see-through surface is not blended twice along its diagonals.
    const bool topLeft0 = IsTopLeft(b, c);
    const bool topLeft1 = IsTopLeft(c, a);
    const bool topLeft2 = IsTopLeft(a, b);
    // Clamped to the buffer, so a triangle wholly off screen leaves an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(bufferWidth_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(bufferHeight_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            // Each weight is measured against the edge opposite its corner, w0 against b-c for
            // corner a. The three add up to area, so dividing by it gives shares that sum to 1.
            const float w0 = (c.x - b.x) * (py - b.y) - (c.y - b.y) * (px - b.x);
            const float w1 = (a.x - c.x) * (py - c.y) - (a.y - c.y) * (px - c.x);
            const float w2 = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
            if (!Covers(w0, topLeft0) || !Covers(w1, topLeft1) || !Covers(w2, topLeft2)) continue;
            const float depth = (w0 * a.depth + w1 * b.depth + w2 * c.depth) / area;
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(bufferWidth_) +
                                  static_cast<std::size_t>(x);
            // At equal depth the pixel drawn first stays.
            if (depth <= depth_[i]) continue;
            if (blend) {
                // Depth is left unwritten, so a see-through surface never hides a later one and
                // the result depends on draw order.
                colour_[i] = Over(colour_[i], colour);
            } else {
                colour_[i] = colour;
                depth_[i] = depth;
            }
        }
    }
}

// Submesh s takes material s; surplus submeshes or materials are ignored, and a null material
// skips its submesh.
void SoftwareRasterizer::DrawMesh(const Engine::Mesh& mesh, const Engine::Matrix4x4& localToWorld,
                                  const std::vector<std::shared_ptr<Engine::Material>>& materials) {
    const std::vector<Vector3>& vertices = mesh.vertices();
    const std::vector<Engine::Color32>& colours = mesh.colors32();
    for (int s = 0; s < mesh.subMeshCount() && s < static_cast<int>(materials.size()); ++s) {
        const Engine::Material* material = materials[static_cast<std::size_t>(s)].get();
        if (material == nullptr) continue;
        const bool lit = material->shader().lighting() != Engine::ShaderLighting::None;
        Color tint = material->color();
        if (material->HasProperty("_Opacity")) tint.a *= material->GetFloat("_Opacity");
        const bool blend = material->isTransparent();
        const std::vector<int>& ix = mesh.GetIndices(s);
        auto draw = [&](int i0, int i1, int i2) {
            const Vector3 wa = localToWorld.MultiplyPoint3x4(vertices[static_cast<std::size_t>(i0)]);
            const Vector3 wb = localToWorld.MultiplyPoint3x4(vertices[static_cast<std::size_t>(i1)]);
            const Vector3 wc = localToWorld.MultiplyPoint3x4(vertices[static_cast<std::size_t>(i2)]);
            const ScreenPoint a = Project(wa);
            const ScreenPoint b = Project(wb);
            const ScreenPoint c = Project(wc);
            if (!a.valid || !b.valid || !c.valid) return;
            Color base = Color::white();
            if (!colours.empty()) {
                const Color ca(colours[static_cast<std::size_t>(i0)]);
                const Color cb(colours[static_cast<std::size_t>(i1)]);
                const Color cc(colours[static_cast<std::size_t>(i2)]);
                base = (ca + cb + cc) / 3.0f;
            }
            Color shaded = base * tint;
            if (lit) {
                // Taken from the transformed corners, so it follows the world matrix, scaling
                // included, and the shading is flat across the triangle.
                const Vector3 n = Vector3::Cross(wb - wa, wc - wa).normalized();
                // lightDirection_ points the way the light travels, hence the minus: a face
                // pointing up under light going straight down gets 1, and one turned away gets
                // ambient only.
                const float diffuse = std::max(0.0f, -Vector3::Dot(n, lightDirection_));
                const Color light = ambient_ + lightColour_ * diffuse;
                shaded = Color(shaded.r * light.r, shaded.g * light.g, shaded.b * light.b, shaded.a);
            }
            DrawTriangle(a, b, c, shaded, blend);
        };
        if (mesh.GetTopology(s) == Engine::MeshTopology::Quads) {
            // Split along the first-to-third diagonal with the winding kept, so both halves face
            // the same way. Leftover indices short of a full quad are ignored.
            for (std::size_t i = 0; i + 3 < ix.size(); i += 4) {
                draw(ix[i], ix[i + 1], ix[i + 2]);
                draw(ix[i], ix[i + 2], ix[i + 3]);
            }
        } else {
            for (std::size_t i = 0; i + 2 < ix.size(); i += 3)
                draw(ix[i], ix[i + 1], ix[i + 2]);
        }
    }
}

void SoftwareRasterizer::DrawHierarchy(const Engine::GameObject& root) {
    std::vector<Engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    // Opaque renderers go first so that their depth hides see-through surfaces behind them. Within
    // a pass the collected order stands.
    for (bool transparentPass : {false, true}) {
        for (Engine::MeshRenderer* renderer : renderers) {
            if (!renderer->enabled() || !renderer->gameObject()->activeInHierarchy()) continue;
            const Engine::MeshFilter* filter = renderer->meshFilter();
            if (!filter || !filter->sharedMesh()) continue;
            // The first material alone decides the pass for the whole renderer, while DrawMesh
            // still chooses blending per submesh.
            const auto& first = renderer->sharedMaterial();
            if (!first || first->isTransparent() != transparentPass) continue;
            DrawMesh(*filter->sharedMesh(), renderer->transform()->localToWorldMatrix(),
                     renderer->sharedMaterials());
        }
    }
}

Engine::RgbaImage SoftwareRasterizer::Resolve() const {
    Engine::RgbaImage image(width_, height_);
    const float samples = static_cast<float>(supersample_ * supersample_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Color sum = Color::clear();
            for (int sy = 0; sy < supersample_; ++sy) {
                for (int sx = 0; sx < supersample_; ++sx) {
                    const std::size_t i = static_cast<std::size_t>(y * supersample_ + sy) *
                                              static_cast<std::size_t>(bufferWidth_) +
                                          static_cast<std::size_t>(x * supersample_ + sx);
                    const Color& c = colour_[i];
                    // Premultiplied, so a transparent background does not darken the edges.
                    sum = sum + Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
                }
            }
            // Alpha is averaged over all samples, but colour is divided by the summed alpha. One
            // opaque red sample among three clear ones gives pure red at alpha 0.25.
            const float a = sum.a / samples;
            const Color out =
                a > 0.0f ? Color(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, a) : Color::clear();
            // The buffer's rows run downwards; the picture's rows are stored from the bottom up.
            image.SetPixel(x, height_ - 1 - y, Engine::Color32(out));
        }
    }
    return image;
}

}  // namespace Game::Content
