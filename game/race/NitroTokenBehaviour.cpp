/*
 * Drives a nitro token through approach, capture and return. Two pieces of state decide its
 * behaviour: the collider's enabled flag says whether it can still be taken, and
 * carDistanceArrowsFar_ holds the distance at which the current approach locked on, negative when
 * there is none. NotifyCarDistance turns the car's distance into arrow positions, colours and
 * material, while Hit and Revive switch the token off and on. Awake captures the arrows' rest
 * positions and the meshes that the later updates build on.
 */
#include "game/race/NitroTokenBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/DocumentManager.h"
#include "game/race/ApproachGuide.h"

namespace Game::Race {

namespace {

// The object's own copy of its mesh, or null without a mesh filter.
std::shared_ptr<Engine::Mesh> OwnMesh(Engine::GameObject* object) {
    if (object == nullptr) return nullptr;
    auto* filter = object->GetComponent<Engine::MeshFilter>();
    return filter != nullptr ? filter->mesh() : nullptr;
}

std::vector<Engine::Color32> WhiteFor(const std::shared_ptr<Engine::Mesh>& mesh) {
    // One opaque white entry per vertex; a null mesh gives an empty list.
    return std::vector<Engine::Color32>(mesh ? mesh->vertexCount() : 0, Engine::Color32(255, 255, 255, 255));
}

}  // namespace

void NitroTokenBehaviour::Awake() {
    Behaviour::Awake();
    collider_ = gameObject()->GetComponent<Engine::MeshCollider>();
    // A renderer assigned before Awake is kept; the object's own one is only the fallback.
    if (!meshRenderer_) meshRenderer_ = gameObject()->GetComponent<Engine::MeshRenderer>();
    // The rest positions and meshes are read once, here, so the arrows have to be assigned before
    // Awake runs.
    if (Engine::GameObject* left = arrowLeft_.get()) posArrowLeft_ = left->transform()->localPosition();
    if (Engine::GameObject* right = arrowRight_.get()) posArrowRight_ = right->transform()->localPosition();
    meshToken_ = OwnMesh(gameObject());
    meshGuideLeft_ = OwnMesh(arrowLeft_.get());
    meshGuideRight_ = OwnMesh(arrowRight_.get());
    colorsToken_ = WhiteFor(meshToken_);
    colorsGuideLeft_ = WhiteFor(meshGuideLeft_);
    colorsGuideRight_ = WhiteFor(meshGuideRight_);
    if (Engine::MeshRenderer* renderer = meshRenderer_.get()) materialNormal_ = renderer->sharedMaterial();
    carDistanceArrowsFar_ = -1.0f;
}

void NitroTokenBehaviour::Start() {
    if (Engine::MeshCollider* collider = collider_.get()) collider->SetEnabled(true);
    ShowArrows(false);
    SetTokenColors(1.0f, 0.5f);
}

void NitroTokenBehaviour::SetMeshRenderer(Engine::MeshRenderer* renderer) {
    meshRenderer_ = renderer;
}

void NitroTokenBehaviour::SetArrowLeft(Engine::GameObject* arrow) {
    arrowLeft_ = arrow;
}

void NitroTokenBehaviour::SetArrowRight(Engine::GameObject* arrow) {
    arrowRight_ = arrow;
}

void NitroTokenBehaviour::ShowArrows(bool shown) {
    if (Engine::GameObject* left = arrowLeft_.get()) left->SetActive(shown);
    if (Engine::GameObject* right = arrowRight_.get()) right->SetActive(shown);
}

void NitroTokenBehaviour::ShowMaterial(const std::shared_ptr<Engine::Material>& material) {
    if (Engine::MeshRenderer* renderer = meshRenderer_.get()) {
        // Assigns only on a real change, since the approach updates ask for the same material
        // again and again.
        if (renderer->sharedMaterial() != material) renderer->SetSharedMaterial(material);
    }
}

void NitroTokenBehaviour::SetMaterial(std::shared_ptr<Engine::Material> material) {
    materialNormal_ = std::move(material);
    Engine::MeshRenderer* renderer = meshRenderer_.get();
    // While the skipped look is showing, the new material is only stored; a later return to the
    // normal look brings it up. Without a skipped material it is applied at once.
    if (renderer != nullptr && (!materialSkipped_ || renderer->sharedMaterial() != materialSkipped_))
        renderer->SetSharedMaterial(materialNormal_);
}

void NitroTokenBehaviour::SetMaterialTapGuide(const std::shared_ptr<Engine::Material>& material) {
    for (Engine::GameObject* arrow : {arrowLeft_.get(), arrowRight_.get()}) {
        if (arrow == nullptr) continue;
        if (auto* renderer = arrow->GetComponent<Engine::MeshRenderer>())
            renderer->SetSharedMaterial(material);
    }
}

bool NitroTokenBehaviour::Pressed() const {
    const Engine::MeshCollider* collider = collider_.get();
    // A token without a collider counts as taken, so approach updates ignore it and AtRest reports
    // true.
    return collider != nullptr && collider->enabled();
}

void NitroTokenBehaviour::Hit(const Engine::Vector3& /*position*/, CarBehaviour* /*car*/, bool consumeMode) {
    // Disabling the collider is what marks the token as taken, as Pressed reads this flag. It also
    // makes later approach updates return early, so the arrows hidden below stay hidden.
    if (Engine::MeshCollider* collider = collider_.get()) collider->SetEnabled(false);
    SetTokenColors(0.5f, 0.5f);
    ShowArrows(false);
    if (!consumeMode) Invoke("Revive", kReviveDelay, [this] { Revive(); });
}

void NitroTokenBehaviour::Revive() {
    if (Engine::MeshCollider* collider = collider_.get()) collider->SetEnabled(true);
    SetTokenColors(1.0f, 0.5f);
    gameObject()->SetActive(true);
    ShowArrows(false);
    ShowMaterial(materialNormal_);
    // Forgets the old lock-on distance, so the next approach sets its own.
    carDistanceArrowsFar_ = -1.0f;
}

void NitroTokenBehaviour::NotifyCarDistance(float distance, float speed, float threshold) {
    if (!useProximity_ || !gameObject()->activeInHierarchy() || !Pressed()) return;
    // The other assignments in this class reset the distance to -1, so a positive lock-on distance
    // can come only from this call. While it is still negative, a token ahead fails the next test
    // and keeps its arrows hidden.
    ApproachGuide::LockOn(distance, speed, carDistanceArrowsFar_);
    if (distance > carDistanceArrowsFar_) {
        ShowArrows(false);
        return;
    }
    // Half the cursor's thickness plus half the token's size: with a threshold of 1 and a size of
    // 2, the reach is 2 m to either side of the token.
    const float thr = threshold + Managers::DocumentManager::GlobalParameters().PatternNitroTokenSize * 0.5f;
    if (distance > thr) {
        ShowArrows(true);
        ShowMaterial(materialNormal_);
        // Runs from 1 at the lock-on distance to 0 at the edge of reach: locked at 30 with thr 2,
        // a distance of 16 gives 14 / 28 = 0.5. The divisor is positive because distance is above
        // thr and no greater than the lock-on distance here.
        const float t = (distance - thr) / (carDistanceArrowsFar_ - thr);
        SetArrowNormalizedDistance(t);
        SetArrowsColors(ApproachGuide::Ramp(1.0f, 0.9f, t),
                        0.4f + ApproachGuide::Ramp(0.1f, 0.05f, t) * 0.6f);
        SetTokenColors(1.0f, 0.5f + ApproachGuide::Ramp(0.1f, 0.05f, t) * 0.5f);
    } else if (distance > -thr) {
        ShowArrows(true);
        SetArrowNormalizedDistance(0.0f);
    } else {
        ShowArrows(false);
        // With thr 2, the skipped look lasts from -2 down to just above -6; from -6 on, the normal
        // material returns and the lock is cleared, which is what AtRest checks for.
        if (distance > -kSkippedDistance) {
            ShowMaterial(materialSkipped_);
        } else {
            ShowMaterial(materialNormal_);
            carDistanceArrowsFar_ = -1.0f;
        }
    }
}

bool NitroTokenBehaviour::AtRest() const {
    if (!Pressed()) return true;
    if (!(carDistanceArrowsFar_ < 0.0f)) return false;
    for (const Engine::GameObject* arrow : {arrowLeft_.get(), arrowRight_.get()}) {
        // Checks the arrow's own flag, the one ShowArrows sets, so an inactive parent does not
        // make a shown arrow pass as hidden.
        if (arrow != nullptr && arrow->activeSelf()) return false;
    }
    const Engine::MeshRenderer* renderer = meshRenderer_.get();
    return renderer == nullptr || renderer->sharedMaterial() == materialNormal_;
}

void NitroTokenBehaviour::SetArrowNormalizedDistance(float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // The arrows move apart along local X: with a far offset of 2, t = 0.5 puts each 1 unit out
    // from its rest position at 1.5 times scale.
    const Engine::Vector3 offset = Engine::Vector3::right() * (arrowOffsetFar_ * t);
    const float s = 1.0f + t;
    if (Engine::GameObject* left = arrowLeft_.get()) {
        left->transform()->SetLocalPosition(posArrowLeft_ - offset);
        left->transform()->SetLocalScale(Engine::Vector3(s, s, s));
    }
    if (Engine::GameObject* right = arrowRight_.get()) {
        right->transform()->SetLocalPosition(posArrowRight_ + offset);
        right->transform()->SetLocalScale(Engine::Vector3(s, s, s));
    }
}

void NitroTokenBehaviour::SetArrowsColors(float tAlfa, float tValue) {
    ApproachGuide::Paint(colorsGuideLeft_, meshGuideLeft_.get(), tAlfa, tValue);
    ApproachGuide::Paint(colorsGuideRight_, meshGuideRight_.get(), tAlfa, tValue);
}

void NitroTokenBehaviour::SetTokenColors(float tAlfa, float tValue) {
    ApproachGuide::Paint(colorsToken_, meshToken_.get(), tAlfa, tValue);
}

}  // namespace Game::Race
