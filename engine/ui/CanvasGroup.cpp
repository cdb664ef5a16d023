/*
 * Folds the settings of the enabled groups from a transform upwards into one effect: alphas
 * multiply, and a single false flag wins.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void CanvasGroup::SetAlpha(float a) {
    // NaN needs its own test, as std::clamp would pass it through.
    alpha_ = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}

void CanvasGroup::Awake() {
    if (auto* rt = dynamic_cast<RectTransform*>(transform()); rt != nullptr && rt->group_ == nullptr)
        rt->group_ = this;
}

void CanvasGroup::OnDestroy() {
    if (auto* rt = dynamic_cast<RectTransform*>(transform()); rt != nullptr && rt->group_ == this)
        rt->group_ = nullptr;
}

CanvasGroup::Effect CanvasGroup::Combined(const Transform* t) {
    Effect e;
    for (; t != nullptr; t = t->parent()) {
        const RectTransform* rt = UIGeometry::AsRect(t);
        const CanvasGroup* g = rt ? rt->canvasGroupHere() : t->gameObject()->GetComponent<CanvasGroup>();
        // A disabled group is skipped before its ignoreParentGroups_ is read, so it cannot end the
        // walk.
        if (g == nullptr || !g->enabled()) continue;
        e.alpha *= g->alpha_;
        e.interactable = e.interactable && g->interactable_;
        e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts_;
        // The group's own values are already in: alpha 0.5 under a 0.5 parent gives 0.25, but 0.5
        // when the inner group ignores its parents.
        if (g->ignoreParentGroups_) break;
    }
    return e;
}

}  // namespace Engine
