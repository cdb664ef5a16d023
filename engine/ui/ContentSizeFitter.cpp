/*
 * Copies the preferred size of the object's HorizontalLayoutGroup onto its rectangle, in
 * LateUpdate and whenever FitNow is called; an Unconstrained axis is not touched.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void ContentSizeFitter::FitNow() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    const auto* group = GetComponent<HorizontalLayoutGroup>();
    // A transform that is no RectTransform, or a missing group, leaves the size alone.
    if (self == nullptr || group == nullptr) return;
    if (horizontal_ == FitMode::PreferredSize) {
        self->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, group->preferredWidth());
    }
    if (vertical_ == FitMode::PreferredSize) {
        self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, group->preferredHeight());
    }
}

void ContentSizeFitter::LateUpdate() {
    FitNow();
}

}  // namespace Engine
