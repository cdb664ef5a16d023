/*
 * Keeps the list of enabled canvases and finds the canvas that governs a transform by walking up
 * its parents, past disabled canvases. Awake links the canvas to the RectTransform and scaler on
 * its object, and OnDestroy undoes those links. Scale comes from the topmost canvas, draw order
 * from the nearest overriding one or else the topmost.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;  // main thread only
    return canvases;
}

// The canvas of the transform if it holds an enabled one.
Canvas* EnabledCanvasOn(const Transform* t) {
    const RectTransform* rt = UIGeometry::AsRect(t);
    Canvas* c = rt ? rt->canvasHere() : nullptr;
    return (c != nullptr && c->enabled()) ? c : nullptr;
}
}  // namespace

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    // This is the live list: enabling or disabling a canvas while iterating over it invalidates
    // the iterators.
    return Registry();
}

void Canvas::Awake() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    // The first canvas to claim the slot keeps it; OnDestroy therefore clears only links that
    // still point to itself.
    if (rt != nullptr && rt->canvas_ == nullptr) rt->canvas_ = this;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->canvas_ == nullptr) {
        scaler->canvas_ = this;
        scaler_ = scaler;
    }
}

void Canvas::OnDestroy() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (rt != nullptr && rt->canvas_ == this) rt->canvas_ = nullptr;
    if (scaler_ != nullptr && scaler_->canvas_ == this) scaler_->canvas_ = nullptr;
    scaler_ = nullptr;
}

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (EnabledCanvasOn(t)) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        // No early exit: each hit replaces the one before, so the last one left is the topmost.
        if (Canvas* c = EnabledCanvasOn(t)) root = c;
    }
    return root;
}

Canvas* Canvas::sortingCanvas() const {
    if (overrideSorting_) return const_cast<Canvas*>(this);
    Canvas* found = const_cast<Canvas*>(this);  // a root canvas sorts itself
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (Canvas* c = EnabledCanvasOn(t)) {
            found = c;
            // With a plain canvas C under an overriding B under root A, the walk from C stops at
            // B. If B did not override, it would go on to A.
            if (c->overrideSorting_) break;
        }
    }
    return found;
}

std::int32_t Canvas::renderOrder() const {
    return sortingCanvas()->sortingOrder_;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    // The scaler is read from the root, so one on a nested canvas has no effect here.
    if (root->scaler_ != nullptr && root->scaler_->enabled()) return root->scaler_->ComputeScaleFactor();
    return root->scaleFactor_;
}

Rect Canvas::pixelRect() const {
    return Rect(0, 0, static_cast<float>(std::max(Screen::width(), 0)),
                static_cast<float>(std::max(Screen::height(), 0)));
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
}

Canvas* Canvas::FindFor(const Transform* t) {
    for (; t != nullptr; t = t->parent()) {
        if (Canvas* c = EnabledCanvasOn(t)) return c;
    }
    return nullptr;
}

}  // namespace Engine
