/*
 * Measures the children that take part in a row and places them from left to right.
 * LaidOutChildren picks them for both preferred sizes and for LayoutNow, so measuring and placing
 * agree on who counts. LayoutNow keeps a strict order: fit the group, read the children's sizes,
 * then move them.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Looks at the child's own active flag, so an inactive parent does not empty the row. A disabled
// LayoutElement excludes nothing.
void LaidOutChildren(const Transform* t, std::vector<RectTransform*>& out) {
    for (Transform* child : t->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (rt == nullptr) continue;
        const LayoutElement* le = child->gameObject()->GetComponent<LayoutElement>();
        if (le != nullptr && le->enabled() && le->ignoreLayout()) continue;
        out.push_back(rt);
    }
}
}  // namespace

float HorizontalLayoutGroup::preferredWidth() const {
    std::vector<RectTransform*> children;
    LaidOutChildren(transform(), children);
    float w = padding_.horizontal();
    for (const RectTransform* c : children)
        w += c->rect().width;
    // size() is unsigned: without the guard an empty row would wrap 0 - 1 to a huge count of gaps.
    if (!children.empty()) w += spacing_ * static_cast<float>(children.size() - 1);
    return w;
}

float HorizontalLayoutGroup::preferredHeight() const {
    std::vector<RectTransform*> children;
    LaidOutChildren(transform(), children);
    float h = 0;
    for (const RectTransform* c : children)
        h = std::max(h, c->rect().height);
    return padding_.vertical() + h;
}

void HorizontalLayoutGroup::LayoutNow() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (self == nullptr) return;
    // Runs before the group's own rectangle is read below, so the alignment works with the fitted
    // size.
    if (auto* fitter = GetComponent<ContentSizeFitter>(); fitter != nullptr && fitter->enabled())
        fitter->FitNow();

    std::vector<RectTransform*> children;
    LaidOutChildren(self, children);
    // Copied before any child is touched, because the new anchors would change the rectangle of a
    // stretched child.
    std::vector<Vector2> sizes;
    sizes.reserve(children.size());
    float total = 0;
    for (const RectTransform* c : children) {
        sizes.push_back(c->rect().size());
        total += sizes.back().x;
    }
    if (!children.empty()) total += spacing_ * static_cast<float>(children.size() - 1);

    const Rect r = self->rect();
    const float innerWidth = r.width - padding_.horizontal();
    const float innerHeight = r.height - padding_.vertical();
    // With 200 of inner width, a row of 140 and a fraction of 0.5, the row starts 30 after the
    // left padding.
    float x = padding_.left + (innerWidth - total) * HorizontalFraction(alignment_);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        const Vector2 size = sizes[i];
        const float top = padding_.top + (innerHeight - size.y) * VerticalFractionFromTop(alignment_);
        // Anchored to the group's top-left corner, so the position does not depend on the group's size.
        c->SetAnchors(Vector2(0, 1), Vector2(0, 1));
        c->SetSizeDelta(size);
        const Vector2 pv = c->pivot();
        // The anchored position is that of the pivot, and y runs upwards, so distances from the
        // top are negative. A 100 by 40 child with a centred pivot, x = 10 and top = 5 goes to
        // (60, -25).
        c->SetAnchoredPosition(Vector2(x + pv.x * size.x, -top - (1.0f - pv.y) * size.y));
        x += size.x + spacing_;
    }
}

}  // namespace Engine
