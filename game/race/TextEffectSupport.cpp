/*
 * Takes a text effect's copy from the instance manager, puts it in a known state under its anchor,
 * and later gives it back. MakeAt and Release both look the manager up when called, so neither
 * relies on a pointer kept from the other. The helpers hold no state; the effect that receives the
 * copy has to pass it to Release when its run ends.
 */
#include "game/race/TextEffectSupport.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Instancing/InstanceManager.h"

namespace Game::Race::TextEffectSupport {

Engine::GameObject* MakeAt(Engine::GameObject* sceneRoot, const std::string& path,
                           Engine::Transform* position) {
    auto* instances = TessaroPlatform::Instancing::InstanceManager::Instance();
    if (instances == nullptr) return nullptr;
    Engine::GameObject* copy = instances->Instantiate(sceneRoot, std::nullopt, path, false);
    if (copy == nullptr) return nullptr;
    Engine::Transform* transform = copy->transform();
    // Parenting comes first because the position, rotation and scale below are local, so they
    // count from the new parent.
    transform->SetParent(position, false);
    transform->SetLocalPosition(Engine::Vector3());
    transform->SetLocalRotation(Engine::Quaternion::identity());
    transform->SetLocalScale(Engine::Vector3(1, 1, 1));
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform))
        rect->SetAnchoredPosition(Engine::Vector2());
    return copy;
}

Engine::Vector3 AnchoredPosition(const Engine::Graphic& graphic) {
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(graphic.transform());
    // A graphic whose transform is not a RectTransform gives the zero vector, so a slide then
    // starts from the origin.
    return rect ? rect->anchoredPosition3D() : Engine::Vector3();
}

void Release(Engine::GameObject* copy) {
    if (auto* instances = TessaroPlatform::Instancing::InstanceManager::Instance())
        instances->Release(copy);
    else
        Engine::Destroy(copy);
}

}  // namespace Game::Race::TextEffectSupport
