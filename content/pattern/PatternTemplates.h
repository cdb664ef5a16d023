#pragma once

#include <string_view>

#include "engine/core/GameObject.h"

namespace Game::Content {

// The object templates of the pattern lane, made from code and the look file (PatternArt):
// - "Pattern/Pattern": a root "Pattern" with the `PatternBehaviour` and its eight materials, on the pattern
//   layer, at the identity pose (its mesh's vertices are world positions); the lane adds its renderer,
//   filter and collider when it is built.
// - "Pattern/NitroToken": a root that the lane poses and scales, and under it, at the local identity, the
//   child "Token" on the pattern layer with the `NitroTokenBehaviour`, its chip mesh, renderer and mesh
//   collider, and the guide arrows "ArrowLeft" and "ArrowRight" as its children.
// - "Pattern/DriftLaneLock": a root with the `DriftLaneLockBehaviour`, a mesh filter for the mesh it builds
//   and its renderer, disabled until the car approaches.
// - "Pattern/Cursor": a root (identity rotation) with the `PatternCursorBehaviour`, its bar "Quad" laid flat
//   under the car, two drift particle systems at the bar's ends, and a world-space canvas "Canvas" above the
//   car with the running and final percentage texts on either side and the two result positions.
Engine::GameObject* BuildPatternLane();
Engine::GameObject* BuildNitroToken();
Engine::GameObject* BuildDriftLaneLock();
Engine::GameObject* BuildPatternCursor();

// Registers the look file and the four templates under their resource paths (idempotent).
void RegisterPatternTemplates();

}  // namespace Game::Content
