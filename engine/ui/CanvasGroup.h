#pragma once

#include "engine/core/Component.h"

namespace Engine {

class Transform;

// Settings for a whole subtree: `alpha` multiplies the drawn alpha of every graphic below, `interactable`
// false makes every selectable below non-interactable, `blocksRaycasts` false removes the subtree from hit
// tests. Groups further up still apply unless `ignoreParentGroups` is set. A disabled group has no effect.
class CanvasGroup : public Behaviour {
  public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1 (NaN reads as 0).
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // What the groups on the transform and above it amount to.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Combined(const Transform* t);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace Engine
