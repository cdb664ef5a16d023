#pragma once

#include <memory>

#include "content/pattern/PatternLook.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace Game::Content {

// The procedural art of the pattern lane and cursor. Every face is wound clockwise as seen from its outer
// side, as the renderer expects of front faces, and every mesh is white: the materials tint it and the
// behaviours write their states into the vertex colours.
struct PatternMeshes {
    // A round chip lying on the lane, centred on its object: a top disc `height` above the object and a low
    // wall around it, `segments` sides. Rays from above hit the top wherever the chip shows.
    static std::shared_ptr<Engine::Mesh> TokenChip(const PatternTokenLook& look);
    // A flat chevron a little above the lane, its tip at the origin's side (+X when `pointsRight`): the guide
    // arrow that sits beside a token and points at it.
    static std::shared_ptr<Engine::Mesh> GuideArrow(const PatternTokenLook& look, bool pointsRight);
    // A 1 x 1 quad in the XY plane, centred, facing -Z: the cursor's bar, which its object lays flat.
    static std::shared_ptr<Engine::Mesh> Bar();
    // The lane's ribbon texture: bright edges and chevrons pointing along the road (+V) over a softer body.
    static std::shared_ptr<Engine::Texture2D> LaneTexture();
};

}  // namespace Game::Content
