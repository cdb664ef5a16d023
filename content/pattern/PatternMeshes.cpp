/*
 * Generates the pattern's meshes and the lane's texture from numbers alone. Each mesh function
 * adds corners to a MeshBuilder, joins their indices into triangles or quads with a direction they
 * should face, and ends with Finish, which hands the arrays to a new mesh. Because the builder
 * corrects the winding itself, the functions may list corners in either direction. LaneTexture
 * stands apart and computes its pixels one by one.
 */
#include "content/pattern/PatternMeshes.h"

#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"

namespace Game::Content {

namespace {

using Engine::Vector2;
using Engine::Vector3;

// A little above the lane, so guides never fight with it for depth.
constexpr float kGuideLift = 0.01f;

// Mesh data being built, whose triangles face `outward`.
struct MeshBuilder {
    // `vertices` and `uvs` run in parallel, one entry each per Add, and `triangles` holds indices
    // into them, three to a triangle.
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;

    // Returns the new vertex's index for use in Triangle and Quad. Equal positions are not merged.
    int Add(const Vector3& v, const Vector2& uv) {
        vertices.push_back(v);
        uvs.push_back(uv);
        return static_cast<int>(vertices.size()) - 1;
    }
    // Clockwise seen from the side `outward` points to: the cross product of the first two edges points
    // there.
    void Triangle(int a, int b, int c, const Vector3& outward) {
        const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // Swapping two corners reverses the winding. In Bar, the first triangle's edges (1, 0, 0)
        // and (1, 1, 0) have the cross product (0, 0, 1), which opposes the wanted -Z, so its last
        // two corners change places.
        if (Vector3::Dot(n, outward) < 0.0f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    // The corners must follow the outline in order, in either direction, as the quad is cut along
    // the diagonal from `a` to `c`.
    void Quad(int a, int b, int c, int d, const Vector3& outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    // Moves the arrays into the mesh, so a builder serves for one mesh only.
    std::shared_ptr<Engine::Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Engine::Mesh>(name);
        // Taken before the move below, which leaves `vertices` without a dependable size.
        const std::size_t count = vertices.size();
        mesh->SetVertices(std::move(vertices));
        mesh->SetUVs(std::move(uvs));
        mesh->SetColors(std::vector<Engine::Color32>(count, Engine::Color32(255, 255, 255, 255)));
        mesh->SetTriangles(std::move(triangles));
        // Comes last because the normals are worked out from the positions and triangles set
        // above.
        mesh->RecalculateNormals();
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Engine::Mesh> PatternMeshes::TokenChip(const PatternTokenLook& look) {
    MeshBuilder b;
    const int segments = look.Segments;
    const float r = look.Radius;
    const float h = look.Height;
    const int centre = b.Add(Vector3(0.0f, h, 0.0f), Vector2(0.5f, 0.5f));
    // The rim is stored twice, for the disc and for the wall, because the two need different
    // texture coordinates and face different ways.
    std::vector<int> top;
    std::vector<int> wallTop;
    std::vector<int> wallBottom;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * Engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        const float x = std::cos(a) * r;
        const float z = std::sin(a) * r;
        // Maps the disc onto the circle that fills the texture square, with the centre vertex at
        // (0.5, 0.5).
        top.push_back(b.Add(Vector3(x, h, z), Vector2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))));
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        wallTop.push_back(b.Add(Vector3(x, h, z), Vector2(u, 1.0f)));
        wallBottom.push_back(b.Add(Vector3(x, 0.0f, z), Vector2(u, 0.0f)));
    }
    for (int i = 0; i < segments; ++i) {
        // Wraps the last segment round to the first: with 24 segments, 23 joins up with 0.
        const int j = (i + 1) % segments;
        b.Triangle(centre, top[i], top[j], Vector3::up());
        // The angle halfway along the segment gives the direction in which its flat wall panel
        // faces, 7.5 degrees for the first of 24.
        const float mid =
            2.0f * Engine::Mathf::PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        b.Quad(wallBottom[i], wallBottom[j], wallTop[j], wallTop[i],
               Vector3(std::cos(mid), 0.0f, std::sin(mid)));
    }
    return b.Finish("NitroTokenChip");
}

std::shared_ptr<Engine::Mesh> PatternMeshes::GuideArrow(const PatternTokenLook& look, bool pointsRight) {
    MeshBuilder b;
    // Mirrors the arrow by flipping x. That would also reverse the winding, which Triangle puts
    // right.
    const float s = pointsRight ? 1.0f : -1.0f;
    const float half = look.ArrowLength * 0.5f;
    const float w = look.ArrowWidth * 0.5f;
    const float t = look.ArrowThickness;
    auto at = [&](float x, float z) { return Vector3(s * x, kGuideLift, z); };
    // With the default look the outer tip lies at x = 0.15, the inner tip at 0.05, and the tails
    // at -0.05 and -0.15, with z = 0.28 either side. The thickness is thus measured along x, not
    // square to the arm.
    const int tipOuter = b.Add(at(half, 0.0f), Vector2(1.0f, 0.5f));
    const int tipInner = b.Add(at(half - t, 0.0f), Vector2(0.8f, 0.5f));
    const int upperOuter = b.Add(at(-half + t, w), Vector2(0.2f, 1.0f));
    const int upperInner = b.Add(at(-half, w), Vector2(0.0f, 1.0f));
    const int lowerOuter = b.Add(at(-half + t, -w), Vector2(0.2f, 0.0f));
    const int lowerInner = b.Add(at(-half, -w), Vector2(0.0f, 0.0f));
    // Each arm is a quad of its own, meeting the other along the line between the two tips, since
    // the whole outline is concave.
    b.Quad(tipInner, upperInner, upperOuter, tipOuter, Vector3::up());
    b.Quad(tipInner, tipOuter, lowerOuter, lowerInner, Vector3::up());
    return b.Finish(pointsRight ? "GuideArrowRight" : "GuideArrowLeft");
}

std::shared_ptr<Engine::Mesh> PatternMeshes::Bar() {
    MeshBuilder b;
    const int a = b.Add(Vector3(-0.5f, -0.5f, 0.0f), Vector2(0.0f, 0.0f));
    const int c = b.Add(Vector3(0.5f, -0.5f, 0.0f), Vector2(1.0f, 0.0f));
    const int d = b.Add(Vector3(0.5f, 0.5f, 0.0f), Vector2(1.0f, 1.0f));
    const int e = b.Add(Vector3(-0.5f, 0.5f, 0.0f), Vector2(0.0f, 1.0f));
    b.Quad(a, c, d, e, Vector3::back());
    return b.Finish("PatternCursorBar");
}

std::shared_ptr<Engine::Texture2D> PatternMeshes::LaneTexture() {
    constexpr int kWidth = 32;
    constexpr int kHeight = 64;
    auto texture = std::make_shared<Engine::Texture2D>(kWidth, kHeight);
    std::vector<Engine::Color32> pixels;
    pixels.reserve(static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Samples at the pixel's centre, which keeps the columns symmetrical about the middle.
            const float u = (static_cast<float>(x) + 0.5f) / kWidth;
            const float v = (static_cast<float>(y) + 0.5f) / kHeight;
            // Distance from the centre line, 0..1, and the chevron's phase along the road.
            const float across = std::fabs(u - 0.5f) * 2.0f;
            const float phase = v - 0.35f * across;
            // Brings the phase into 0..1, negative values included: v = 0.1 and across = 0.8 give
            // -0.18, which becomes 0.82. The pattern therefore has a period of 1 in v and meets
            // itself when the texture repeats.
            const float wrapped = phase - std::floor(phase);
            // At 32 pixels wide this takes the two outermost columns on each side: their values
            // are about 0.97 and 0.91, and the third is 0.84.
            const bool edge = across > 0.86f;
            const bool chevron = wrapped > 0.55f && wrapped < 0.8f;
            // The edge wins where a chevron runs into it. The three levels become the alpha bytes
            // 255, 216 and 114, as the cast drops the fraction.
            const float alpha = edge ? 1.0f : (chevron ? 0.85f : 0.45f);
            pixels.emplace_back(255, 255, 255, static_cast<std::uint8_t>(alpha * 255.0f));
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    texture->SetName("PatternLaneRibbon");
    return texture;
}

}  // namespace Game::Content
