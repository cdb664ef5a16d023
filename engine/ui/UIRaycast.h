#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class World;

// The hit test of UI graphics under the pointer.
//
// Candidates are graphics that are active and enabled, have `raycastTarget` set, sit on a RectTransform under
// an enabled canvas, have no enclosing CanvasGroup (enabled, not cut off by ignoreParentGroups) with
// blocksRaycasts false, and whose rectangle (world corners, so turned and scaled rectangles are tested
// exactly) contains the point, edges included. The topmost candidate wins: the highest render order of its
// sorting canvas first (equal orders: the canvas later in hierarchy order, scenes in load order, is on top),
// then the latest in draw order inside it (depth first, a parent below its children, later siblings on top).
namespace UIRaycast {

// The topmost hit (invalid when nothing is hit) in the world's loaded scenes.
RaycastResult Topmost(World& world, const Vector2& screenPosition);
// Every hit, topmost first.
void All(World& world, const Vector2& screenPosition, std::vector<RaycastResult>& out);

}  // namespace UIRaycast

}  // namespace Engine
