/*
 * Walks the road's rows in pairs and lays, for each section between two rows, an inner face, a top
 * and a back on both sides of the road. Upright and Level turn offsets from the centre line into
 * corners through RoadRow::At, so the barrier bends and banks with the rows, and they pick the
 * winding from the way the face must look. The rail style also sets posts at even distances,
 * counted on from one section to the next.
 */
#include "content/scenery/RoadBarriers.h"

#include <array>
#include <cmath>

#include "content/scenery/RoadLayout.h"

namespace Game::Content {

using Engine::Color32;
using Engine::Vector3;

namespace {

constexpr float kPostSpacing = 6.0f;
constexpr float kPostSize = 0.14f;
constexpr float kRailDepth = 0.12f;

// An upright face along the road at `across`, from `bottom` to `top`, turned towards the centre line.
void Upright(MeshBuilder& out, const RoadRow& a, const RoadRow& b, float across, float bottom, float top,
             bool facingCentre, Color32 color) {
    const Vector3 p0 = a.At(across, bottom);
    const Vector3 p1 = b.At(across, bottom);
    const Vector3 p2 = b.At(across, top);
    const Vector3 p3 = a.At(across, top);
    // Seen from the larger offsets (the driver's left) p0..p3 run clockwise.
    const bool facingLeft = (across < 0.0f) == facingCentre;
    // Offsets below 0 lie to the driver's right, so the inner face there looks left, as does the
    // back of the left barrier; the other two need the reverse order of corners.
    if (facingLeft) {
        out.Face(MeshSurface::Lit, p0, p1, p2, p3, color);
    } else {
        out.Face(MeshSurface::Lit, p0, p3, p2, p1, color);
    }
}

// A flat face along the road from `from` to `to` across at `height`, up or down.
void Level(MeshBuilder& out, const RoadRow& a, const RoadRow& b, float from, float to, float height, bool up,
           Color32 color) {
    // Sorting the offsets lets the caller pass inner before outer on both sides without the
    // winding flipping on the right.
    const float left = std::max(from, to);
    const float right = std::min(from, to);
    const Vector3 p0 = a.At(left, height);
    const Vector3 p1 = b.At(left, height);
    const Vector3 p2 = b.At(right, height);
    const Vector3 p3 = a.At(right, height);
    if (up) {
        out.Face(MeshSurface::Lit, p0, p1, p2, p3, color);
    } else {
        out.Face(MeshSurface::Lit, p0, p3, p2, p1, color);
    }
}

}  // namespace

void BuildRoadBarriers(const RoadPath& road, const BarrierLook& look, MeshBuilder& out) {
    const Color32 colorA = StyleColor(look.ColorA);
    const Color32 colorB = StyleColor(look.ColorB);
    const std::vector<RoadRow>& rows = road.Rows();
    // A wall starts at the lowered outer edge of the verge; a rail 1 m high spans 0.55 m to 1 m
    // and leaves the rest open.
    const float railBottom = look.Style == BarrierStyle::Rail ? 0.55f * look.Height : -kVergeDrop;
    const float thickness = look.Style == BarrierStyle::Rail ? kRailDepth : look.Thickness;
    float nextPost = 0.0f;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const RoadRow& a = rows[i];
        const RoadRow& b = rows[i + 1];
        const float middle = 0.5f * (a.distance + b.distance);
        // One colour for the whole section, taken at its middle: with blocks of 4 m, a section
        // from 4 m to 6 m falls in block 1 and takes colorB.
        const Color32 color =
            static_cast<int>(std::floor(middle / look.BlockLength)) % 2 == 0 ? colorA : colorB;
        for (float side : {1.0f, -1.0f}) {
            const float inner = side * kVergeOuter;
            const float outer = side * (kVergeOuter + thickness);
            Upright(out, a, b, inner, railBottom, look.Height, true, color);
            Level(out, a, b, inner, outer, look.Height, true, color);
            if (look.Style == BarrierStyle::Wall) {
                Upright(out, a, b, outer, -kBarrierFooting, look.Height, false, color);
            } else {
                Upright(out, a, b, outer, railBottom, look.Height, false, color);
            }
        }
        if (look.Style != BarrierStyle::Rail) continue;
        // Posts under the rail, behind its face, down into the ground.
        while (nextPost < b.distance) {
            if (nextPost >= a.distance) {
                // For the post at 12 m in a section from 10 m to 14 m, f is 0.5. A post exactly on
                // a section's end is left to the next section, so on a loop the closing row does
                // not repeat the post at 0.
                const float f = (nextPost - a.distance) / std::max(b.distance - a.distance, 1e-3f);
                RoadRow at = a;
                at.centre = a.centre + (b.centre - a.centre) * f;
                at.side = a.side + (b.side - a.side) * f;
                at.up = a.up + (b.up - a.up) * f;
                at.forward = (a.forward + (b.forward - a.forward) * f).normalized();
                for (float side : {1.0f, -1.0f}) {
                    // Half a post beyond the rail's back, so that the two touch without cutting
                    // into each other: 9 + 0.12 + 0.07 = 9.19 m.
                    const float across = side * (kVergeOuter + kRailDepth + 0.5f * kPostSize);
                    const Vector3 base = at.At(across, -kBarrierFooting);
                    ModelFrame frame{base, at.side.normalized() * -1.0f, at.up.normalized(), at.forward};
                    // Blended axes need not stay square to each other; the cross product gives a
                    // right axis perpendicular to both up and forward.
                    frame.right = Vector3::Cross(frame.up, frame.forward);
                    // Measured from the base 3 m below the surface: for a rail 1 m high it is 3.95
                    // m, so the post ends 0.95 m above the road.
                    const float h = kBarrierFooting + look.Height * 0.95f;
                    // Its top is hidden under the rail.
                    const std::array<Vector3, 4> ring{Vector3(-0.5f * kPostSize, 0.0f, -0.5f * kPostSize),
                                                      Vector3(-0.5f * kPostSize, 0.0f, 0.5f * kPostSize),
                                                      Vector3(0.5f * kPostSize, 0.0f, 0.5f * kPostSize),
                                                      Vector3(0.5f * kPostSize, 0.0f, -0.5f * kPostSize)};
                    std::array<Vector3, 4> top = ring;
                    for (Vector3& p : top)
                        p.y = h;
                    out.Loft(MeshSurface::Lit, frame, ring, top, colorB, std::nullopt);
                }
            }
            nextPost += kPostSpacing;
        }
    }
}

}  // namespace Game::Content
