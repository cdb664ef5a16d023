/*
 * Builds the trigger box that marks the end of a race and registers it as a template, so that each
 * instance is made afresh by the builder.
 */
#include "content/circuits/FinishLineTemplate.h"

#include <string>

#include "content/circuits/CircuitGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Resources.h"
#include "game/race/FinishLineBehaviour.h"

namespace Game::Content {

Engine::GameObject* BuildFinishLine() {
    Engine::GameObject* root = Engine::GameObject::Create("FinishLine");
    auto* box = root->AddComponent<Engine::BoxCollider>();
    box->SetIsTrigger(true);
    // Relative to the root, the box runs from -1 to 3 m in height (centre 1, size 4) and from 0 to
    // 4 m forwards, so its near face lies on the line itself.
    box->SetCenter(Engine::Vector3(0.0f, 0.5f * (kZoneBottom + kZoneTop), 0.5f * kFinishZoneDepth));
    box->SetSize(Engine::Vector3(kZoneWidth, kZoneTop - kZoneBottom, kFinishZoneDepth));
    root->AddComponent<Race::FinishLineBehaviour>()->SetColliderFinishLine(box);
    return root;
}

void RegisterFinishLineTemplate() {
    Engine::Resources::RegisterTemplate(std::string(kFinishLineTemplatePath),
                                        [] { return BuildFinishLine(); });
}

}  // namespace Game::Content
