#pragma once

#include <string>

#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
class Graphic;
class Transform;
}  // namespace Engine

namespace Game::Race::TextEffectSupport {

// What both in-race text effects do with their copies.

// A pooled copy of the template at `path` under `sceneRoot`, parented under `position` at its local origin
// (no rotation, unit scale); null without an instance manager or a copy. A UI object is placed by its
// anchored position, which a copy handed out again still has from where its last run ended: it is set to 0
// too.
Engine::GameObject* MakeAt(Engine::GameObject* sceneRoot, const std::string& path,
                           Engine::Transform* position);

// The graphic's anchored position with its depth: where a slide "from where it is" starts.
Engine::Vector3 AnchoredPosition(const Engine::Graphic& graphic);

// Hands the copy back to its pool (destroys it without an instance manager).
void Release(Engine::GameObject* copy);

}  // namespace Game::Race::TextEffectSupport
