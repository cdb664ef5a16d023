/*
 * Builds the start gantry and the finish banner over one row of the road. Both first make a frame
 * from the row and set two pillars in it, then hang their own parts between or across them,
 * written in metres from the row's centre. On a banked or sloping row the whole gate leans with
 * the road.
 */
#include "content/scenery/RaceGates.h"

#include "content/scenery/RoadLayout.h"

namespace Game::Content {

using Engine::Color32;
using Engine::Vector3;

namespace {

// Heights along the row's up axis, from its centre.
constexpr float kBeamBottom = 7.0f;
constexpr float kBeamTop = 8.4f;
constexpr float kBannerBottom = 6.6f;
constexpr float kBannerTop = 7.8f;
constexpr int kBannerColumns = 18;

// The row's frame: x to the driver's right, y up the road's up axis, z along the direction of travel.
ModelFrame Across(const RoadRow& row) {
    ModelFrame frame;
    frame.origin = row.centre;
    frame.up = row.Normal();
    frame.forward = row.forward;
    // Normalized because a cross product is shorter than one when the two axes aren't quite
    // square, which would narrow the gate.
    frame.right = Vector3::Cross(frame.up, frame.forward).normalized();
    return frame;
}

void Pillars(const ModelFrame& frame, float height, Color32 color, MeshBuilder& out) {
    for (float x : {-kGatePillarOffset, kGatePillarOffset}) {
        // Each pillar starts below the road's surface, so no gap shows under its foot.
        out.Box(MeshSurface::Lit, frame,
                Vector3(x - kGatePillarHalfWidth, -kBarrierFooting, -kGatePillarHalfWidth),
                Vector3(x + kGatePillarHalfWidth, height, kGatePillarHalfWidth), color);
    }
}

}  // namespace

void BuildStartGantry(const RoadRow& row, const GateLook& look, MeshBuilder& out) {
    const ModelFrame frame = Across(row);
    const Color32 frameColor = StyleColor(look.Frame);
    Pillars(frame, kBeamTop + 0.2f, frameColor, out);
    // The beam runs to the outer sides of the pillars, 11.0 either way, and is deeper than they
    // are, so it encloses them.
    const float half = kGatePillarOffset + kGatePillarHalfWidth;
    out.Box(MeshSurface::Lit, frame, Vector3(-half, kBeamBottom, -0.6f), Vector3(half, kBeamTop, 0.6f),
            frameColor, true);
    // The panel and the lights on the beam's face towards the grid (-z), just proud of it.
    const float z = -0.62f;
    out.Face(MeshSurface::Lit, frame(-7.0f, kBeamBottom + 0.15f, z), frame(-7.0f, kBeamTop - 0.15f, z),
             frame(7.0f, kBeamTop - 0.15f, z), frame(7.0f, kBeamBottom + 0.15f, z), StyleColor(look.Panel));
    const Color32 lights = StyleColor(look.Lights);
    for (int i = 0; i < 5; ++i) {
        const float x = -4.0f + 2.0f * static_cast<float>(i);
        // Five lights at x = -4, -2, 0, 2 and 4, starting 1 cm in front of the panel. They have
        // bottoms because cars see them from below.
        out.Box(MeshSurface::Glow, frame, Vector3(x - 0.3f, kBeamBottom + 0.4f, z - 0.25f),
                Vector3(x + 0.3f, kBeamBottom + 1.0f, z - 0.01f), lights, true);
    }
}

void BuildFinishBanner(const RoadRow& row, const GateLook& look, MeshBuilder& out) {
    const ModelFrame frame = Across(row);
    const Color32 frameColor = StyleColor(look.Frame);
    Pillars(frame, kBannerTop + 0.4f, frameColor, out);
    const Color32 light(240, 240, 236);
    const Color32 dark(24, 24, 26);
    // The banner fills the gap between the pillars' inner sides, from -10.2 to 10.2, so a column
    // is about 1.13 wide.
    const float left = -kGatePillarOffset + kGatePillarHalfWidth;
    const float width = 2.0f * (kGatePillarOffset - kGatePillarHalfWidth);
    const float middle = 0.5f * (kBannerBottom + kBannerTop);
    for (int row2 = 0; row2 < 2; ++row2) {
        const float y0 = row2 == 0 ? kBannerBottom : middle;
        const float y1 = row2 == 0 ? middle : kBannerTop;
        for (int c = 0; c < kBannerColumns; ++c) {
            // Edges come from the column number, not a running sum, so neighbouring squares share
            // exactly the same edge.
            const float x0 = left + width * static_cast<float>(c) / kBannerColumns;
            const float x1 = left + width * static_cast<float>(c + 1) / kBannerColumns;
            // Adding the row shifts the pattern by one, so light lies over dark.
            const Color32 color = (c + row2) % 2 == 0 ? light : dark;
            // Towards the cars coming (-z), and towards the cars gone past (+z).
            out.Face(MeshSurface::Lit, frame(x0, y0, 0.0f), frame(x0, y1, 0.0f), frame(x1, y1, 0.0f),
                     frame(x1, y0, 0.0f), color);
            out.Face(MeshSurface::Lit, frame(x1, y0, 0.0f), frame(x1, y1, 0.0f), frame(x0, y1, 0.0f),
                     frame(x0, y0, 0.0f), color);
        }
    }
}

}  // namespace Game::Content
