#pragma once

#include <string_view>

#include "engine/core/GameObject.h"

namespace Game::Content {

// The resource path of the finish line's object template, which the race manager's finish-line setting names.
inline constexpr std::string_view kFinishLineTemplatePath = "Race/FinishLine";

// The finish line: a root "FinishLine" with a `FinishLineBehaviour` and its box. The race lays the root at
// the finish position, SafeYFromGround above the road and turned with it; the box then spans the road from
// edge to edge, from the line kFinishZoneDepth onwards, and from below the road to above the cars' front
// points.
Engine::GameObject* BuildFinishLine();

// Registers the template under kFinishLineTemplatePath (idempotent).
void RegisterFinishLineTemplate();

}  // namespace Game::Content
