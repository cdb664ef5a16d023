/*
 * Computes a canvas's scale factor from screen size and settings, and registers the scaler with
 * the Canvas on its object from Awake until OnDestroy.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void CanvasScaler::Awake() {
    // The first scaler to wake claims the canvas; a later one finds the slot taken and keeps a
    // null canvas_.
    if (auto* canvas = GetComponent<Canvas>(); canvas != nullptr && canvas->scaler_ == nullptr) {
        canvas->scaler_ = this;
        canvas_ = canvas;
    }
}

void CanvasScaler::OnDestroy() {
    if (canvas_ != nullptr && canvas_->scaler_ == this) canvas_->scaler_ = nullptr;
    canvas_ = nullptr;
}

void CanvasScaler::SetMatchWidthOrHeight(float v) {
    // std::clamp would pass NaN through.
    match_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return constantScale_;
    // The negated comparisons also catch NaN.
    if (!(reference_.x > 0) || !(reference_.y > 0) || !(screenWidth > 0) || !(screenHeight > 0)) return 1.0f;
    const float rx = screenWidth / reference_.x;
    const float ry = screenHeight / reference_.y;
    switch (matchMode_) {
        case ScreenMatchMode::Expand:
            return std::min(rx, ry);
        case ScreenMatchMode::Shrink:
            return std::max(rx, ry);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Averaging logarithms balances doubling against halving: ratios 2 and 0.5 at match 0.5 give
    // 2^0 = 1, not 1.25.
    const float logW = std::log2(rx);
    const float logH = std::log2(ry);
    return std::exp2(logW + (logH - logW) * match_);
}

float CanvasScaler::ComputeScaleFactor() const {
    return ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

}  // namespace Engine
