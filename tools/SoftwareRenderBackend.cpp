/*
 * Draws a camera's draw list into an image on the CPU. Submit picks the image, Clear resets colour
 * and depth, and DrawItem takes each mesh triangle through world space, shading, near clipping and
 * culling before Rasterize fills its pixels. The depth buffer is shared by all items of one list
 * and rebuilt for the next, so Clear has to run before anything is rasterized. Image rows grow
 * with clip-space y, in the sky as well as in the triangles.
 */
#include "tools/SoftwareRenderBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace Game::Tools {

using Engine::Color;
using Engine::Color32;
using Engine::Vector3;
using Engine::Vector4;

namespace {

// Alpha is interpolated along with the colour, so both callers set the alpha they want afterwards.
Color Blend(const Color& under, const Color& over, float alpha) {
    return Color::Lerp(under, over, alpha);
}

// The sky's colour for a direction `elevation` (sine of the angle above the horizon).
Color SkyColor(const Engine::Material& sky, float elevation) {
    const Color top = sky.GetColor("_TopColor");
    const Color horizon = sky.GetColor("_HorizonColor");
    const Color bottom = sky.GetColor("_BottomColor");
    // The exponent below 1 makes the colour change fastest near the horizon: an elevation of 0.1
    // is already about 0.25 of the way to the top colour. The lower half negates the elevation
    // first, because a negative base with a fractional exponent gives NaN.
    if (elevation >= 0.0f) return Color::Lerp(horizon, top, std::pow(elevation, 0.6f));
    return Color::Lerp(horizon, bottom, std::pow(-elevation, 0.6f));
}

// The part of a polygon in clip space in front of the near plane (z >= -w).
std::vector<Vector4> ClipNear(const std::vector<Vector4>& in) {
    std::vector<Vector4> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vector4& a = in[i];
        const Vector4& b = in[(i + 1) % in.size()];
        // Signed measure against the near plane: zero or more is in front. An edge whose ends
        // differ in sign gets a new vertex at the crossing; with da = 1 and db = -3, t is 0.25. A
        // triangle with one corner behind becomes four points, with two behind it stays three, and
        // with all behind the result is empty.
        const float da = a.z + a.w;
        const float db = b.z + b.w;
        if (da >= 0.0f) out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            const float t = da / (da - db);
            out.emplace_back(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                             a.w + (b.w - a.w) * t);
        }
    }
    return out;
}

}  // namespace

void SoftwareRenderBackend::Submit(const Engine::CameraDrawList& list) {
    Engine::RgbaImage* image = &screen_;
    Engine::Rect viewport = list.viewport;
    if (list.target != nullptr) {
        // A list with its own target leaves the screen image untouched.
        image = &list.target->colorBuffer();
    } else if (screen_.width != static_cast<int>(viewport.xMax()) ||
               screen_.height != static_cast<int>(viewport.yMax())) {
        // The size comes from the viewport's far corner, not its width, so an offset viewport
        // still fits: x = 480 with width 480 needs 960 columns. At an unchanged size the image is
        // kept along with what earlier lists drew.
        screen_ = Engine::RgbaImage(static_cast<int>(viewport.xMax()), static_cast<int>(viewport.yMax()));
    }
    if (image->empty()) return;
    Clear(list, *image, viewport);
    // Opaque items come first, so that transparent ones are tested against finished depth and
    // blended over finished colour.
    for (const Engine::DrawItem& item : list.opaque)
        DrawItem(list, item, *image, viewport);
    for (const Engine::DrawItem& item : list.transparent)
        DrawItem(list, item, *image, viewport);
    if (list.target != nullptr) list.target->MarkRendered();
}

void SoftwareRenderBackend::Clear(const Engine::CameraDrawList& list, Engine::RgbaImage& image,
                                  const Engine::Rect& viewport) {
    const int x0 = std::clamp(static_cast<int>(viewport.x), 0, image.width);
    const int y0 = std::clamp(static_cast<int>(viewport.y), 0, image.height);
    const int x1 = std::clamp(static_cast<int>(viewport.xMax()), 0, image.width);
    const int y1 = std::clamp(static_cast<int>(viewport.yMax()), 0, image.height);
    // The row stride Rasterize uses to index `depth_`; it must match the image being drawn.
    depthWidth_ = image.width;
    // Depth is reset over the whole image whatever the clear flags say, to the far plane's value
    // of 1. A pixel is drawn only when strictly nearer than what is stored.
    depth_.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 1.0f);
    if (list.clearFlags == Engine::CameraClearFlags::SolidColor ||
        (list.clearFlags == Engine::CameraClearFlags::Skybox && list.skybox == nullptr)) {
        image.Fill(x0, y0, x1, y1, Color32(list.backgroundColor));
        return;
    }
    // The remaining flags keep the colours already in the image.
    if (list.clearFlags != Engine::CameraClearFlags::Skybox) return;
    // Each pixel's view direction, from the far plane back through the inverse of the camera's matrices.
    const Engine::Matrix4x4 inverse = (list.projection * list.worldToCamera).inverse();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The half pixel samples the centre: in a viewport 4 wide, the first column gives 2 *
            // 0.5 / 4 - 1 = -0.75.
            const float nx =
                2.0f * (static_cast<float>(x - x0) + 0.5f) / std::max(1.0f, viewport.width) - 1.0f;
            const float ny =
                2.0f * (static_cast<float>(y - y0) + 0.5f) / std::max(1.0f, viewport.height) - 1.0f;
            const Vector3 far = inverse.MultiplyPoint(Vector3(nx, ny, 1.0f));
            const Vector3 near = inverse.MultiplyPoint(Vector3(nx, ny, -1.0f));
            // Taking the difference of two unprojected points gives the ray's direction without
            // needing the camera position, so it holds for orthographic projections too.
            const Vector3 direction = (far - near).normalized();
            image.SetPixel(x, y, Color32(SkyColor(*list.skybox, direction.y)));
        }
    }
}

void SoftwareRenderBackend::DrawItem(const Engine::CameraDrawList& list, const Engine::DrawItem& item,
                                     Engine::RgbaImage& image, const Engine::Rect& viewport) {
    if (item.kind != Engine::DrawKind::Mesh || item.mesh == nullptr || item.material == nullptr) return;
    const Engine::Mesh& mesh = *item.mesh;
    const Engine::Material& material = *item.material;
    const bool lit = material.shader().lighting() == Engine::ShaderLighting::DirectionalAndAmbient;
    const bool blend = material.isTransparent();
    const Color tint = material.color();
    const float opacity = material.HasProperty("_Opacity") ? material.GetFloat("_Opacity") : 1.0f;
    const Engine::Matrix4x4 viewProjection = list.projection * list.worldToCamera;
    const std::vector<Vector3>& positions = mesh.vertices();
    const std::vector<Color32>& colors = mesh.colors32();
    const std::vector<int>& indices = mesh.GetIndices(item.subMesh);
    const bool quads = mesh.GetTopology(item.subMesh) == Engine::MeshTopology::Quads;
    const Engine::SceneLighting& light = list.lighting;
    // The light's direction is the way it travels; the diffuse term needs the opposite.
    const Vector3 towardsLight = light.direction.normalized() * -1.0f;

    auto triangle = [&](int ia, int ib, int ic) {
        const Vector3 a = item.localToWorld.MultiplyPoint3x4(positions[static_cast<std::size_t>(ia)]);
        const Vector3 b = item.localToWorld.MultiplyPoint3x4(positions[static_cast<std::size_t>(ib)]);
        const Vector3 c = item.localToWorld.MultiplyPoint3x4(positions[static_cast<std::size_t>(ic)]);
        Color color = Color::white();
        if (!colors.empty()) {
            const Color ca(colors[static_cast<std::size_t>(ia)]);
            const Color cb(colors[static_cast<std::size_t>(ib)]);
            const Color cc(colors[static_cast<std::size_t>(ic)]);
            // One colour for the whole triangle, the mean of its corners. A mesh without vertex
            // colours stays white and so shows the tint alone.
            color = (ca + cb + cc) / 3.0f;
        }
        color = color * tint;
        const float alpha = color.a * opacity;
        if (lit) {
            // The normal comes from the corners' winding in world space, not from normals stored
            // in the mesh, so the index order decides which side is lit.
            const Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
            const float diffuse =
                light.hasDirectional ? std::max(0.0f, Vector3::Dot(normal, towardsLight)) : 0.0f;
            const Color sun = light.color * (light.intensity * diffuse);
            // Ambient and sun add up before they scale the surface colour: ambient 0.2 plus a
            // white sun of intensity 1 at diffuse 0.5 gives a factor of 0.7.
            color = Color(color.r * (light.ambient.r + sun.r), color.g * (light.ambient.g + sun.g),
                          color.b * (light.ambient.b + sun.b), alpha);
        }
        if (fogDistance_ > 0.0f) {
            // Measured from the camera to the triangle's centre, so a triangle has a single fog
            // value however long it is.
            const float distance = ((a + b + c) / 3.0f - list.position).magnitude();
            const float fog = std::clamp(distance / fogDistance_, 0.0f, 1.0f);
            // The smoothstep curve starts and ends gently: a quarter of the fog distance gives
            // about 0.16, half gives 0.5.
            color = Blend(color, fogColor_, fog * fog * (3.0f - 2.0f * fog));
        }
        // Undoes the fog's change to alpha, and on the unlit path brings in the opacity.
        color.a = alpha;
        std::vector<Vector4> polygon{viewProjection * Vector4(a, 1.0f), viewProjection * Vector4(b, 1.0f),
                                     viewProjection * Vector4(c, 1.0f)};
        // Clipping has to precede the division by w: in a perspective view, points behind the
        // camera have a w that is zero or negative and would land in the wrong place.
        polygon = ClipNear(polygon);
        if (polygon.size() < 3) return;
        // Front faces run clockwise on screen (counter-clockwise when the view is mirrored).
        std::vector<Vector3> screen;
        for (const Vector4& v : polygon)
            screen.emplace_back(v.x / v.w, v.y / v.w, v.z / v.w);
        // Shoelace sum, twice the signed area, over all points left by the clip. Counter-clockwise
        // gives a positive value: (0,0), (1,0), (0,1) sums to 1 and is culled unless culling is
        // inverted.
        float area = 0.0f;
        for (std::size_t i = 0; i < screen.size(); ++i) {
            const Vector3& p = screen[i];
            const Vector3& q = screen[(i + 1) % screen.size()];
            area += p.x * q.y - q.x * p.y;
        }
        if ((area >= 0.0f) != list.invertCulling) return;
        Rasterize(polygon, color, blend, image, viewport);
    };
    if (quads) {
        // A quad 0, 1, 2, 3 is split into 0, 1, 2 and 0, 2, 3, which keeps its winding. Indices
        // left over after the last full group are ignored.
        for (std::size_t i = 0; i + 3 < indices.size(); i += 4) {
            triangle(indices[i], indices[i + 1], indices[i + 2]);
            triangle(indices[i], indices[i + 2], indices[i + 3]);
        }
    } else {
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            triangle(indices[i], indices[i + 1], indices[i + 2]);
    }
}

void SoftwareRenderBackend::Rasterize(const std::vector<Vector4>& polygon, const Color& color, bool blend,
                                      Engine::RgbaImage& image, const Engine::Rect& viewport) {
    // Pixel centres of the viewport, depth as the clip space's z over w (linear on screen).
    std::vector<Vector3> points;
    for (const Vector4& v : polygon) {
        // Maps -1..1 onto the viewport: with x = 100 and width 200, a value of 0.5 lands at 100 +
        // 0.75 * 200 = 250.
        points.emplace_back(viewport.x + (v.x / v.w * 0.5f + 0.5f) * viewport.width,
                            viewport.y + (v.y / v.w * 0.5f + 0.5f) * viewport.height, v.z / v.w);
    }
    const Color32 opaque(Color32(color.WithAlpha(1.0f)));
    // Limits to both viewport and image; the last column and row are inclusive, hence the - 1.
    // These bounds keep the depth and pixel indices inside their buffers.
    const int minX = std::max(static_cast<int>(viewport.x), 0);
    const int minY = std::max(static_cast<int>(viewport.y), 0);
    const int maxX = std::min(static_cast<int>(viewport.xMax()), image.width) - 1;
    const int maxY = std::min(static_cast<int>(viewport.yMax()), image.height) - 1;
    // The polygon is cut into a fan around its first point, which works because a clipped triangle
    // is convex. Four points give two triangles, and each one counts separately in
    // `trianglesDrawn_`.
    for (std::size_t k = 1; k + 1 < points.size(); ++k) {
        const Vector3& a = points[0];
        const Vector3& b = points[k];
        const Vector3& c = points[k + 1];
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        // Slivers without area are dropped, since the weights below divide by it.
        if (std::fabs(area) < 1e-9f) continue;
        ++trianglesDrawn_;
        const int x0 = std::max(minX, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(maxX, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(minY, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(maxY, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                // Barycentric weights. Dividing by the signed area makes them positive inside for
                // either winding, which inverted culling relies on. For (0,0), (4,0), (0,4) and
                // the centre (0.5, 0.5) they are 0.75, 0.125 and 0.125.
                const float w0 = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                if (z > 1.0f) continue;
                float& depth = depth_[static_cast<std::size_t>(y) * static_cast<std::size_t>(depthWidth_) +
                                      static_cast<std::size_t>(x)];
                if (z >= depth) continue;
                // Blended pixels are tested against depth but do not write it, so transparent
                // surfaces never hide one another and their order in the list decides the result.
                // The stored alpha stays 1, keeping the image opaque.
                if (blend) {
                    const Color under(image.GetPixel(x, y));
                    image.SetPixel(x, y, Color32(Blend(under, color, color.a).WithAlpha(1.0f)));
                } else {
                    depth = z;
                    image.SetPixel(x, y, opaque);
                }
            }
        }
    }
}

}  // namespace Game::Tools
