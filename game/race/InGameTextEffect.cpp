/*
 * Runs the large race texts: the effect type picks a template, a pooled copy is placed, and
 * StartEffect plays phase 1 at once and queues the rest. The text zooms in, holds and leaves,
 * while the two images travel the same four points in opposite directions. Phases 2 and 3 stop the
 * curves they replace and carry on from the images' current positions. The text and the images are
 * optional, and a missing one is skipped without holding up the others.
 */
#include "game/race/InGameTextEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/TweenManager.h"
#include "game/race/TextEffectSupport.h"

namespace Game::Race {

namespace {

using TessaroPlatform::UI::Easing;
using TessaroPlatform::UI::TweenManager;
using TextEffectSupport::AnchoredPosition;

const Engine::Vector3 kOne(1, 1, 1);

}  // namespace

// The order must follow the numeric values of EffectType, which index this array: COMBO is 3 and
// picks the fourth name.
const std::array<std::string, 4> InGameTextEffect::PrefabsNames = {
    "InGameTextEffectNitro",
    "InGameTextEffectFinishWin",
    "InGameTextEffectFinishLose",
    "InGameTextEffectCombo",
};

Engine::GameObject* InGameTextEffect::CreateAndStartEffect(EffectType effectType,
                                                           Engine::GameObject* sceneRoot,
                                                           Engine::Transform* position,
                                                           const std::string& text) {
    const auto index = static_cast<std::size_t>(effectType);
    // The unsigned cast turns a negative value into a huge one, so this single comparison rejects
    // values on both sides of the range.
    if (index >= PrefabsNames.size()) return nullptr;
    Engine::GameObject* copy =
        TextEffectSupport::MakeAt(sceneRoot, kPrefabFolder + PrefabsNames[index], position);
    if (copy == nullptr) return nullptr;
    if (auto* effect = copy->GetComponent<InGameTextEffect>()) effect->StartEffect(text);
    return copy;
}

void InGameTextEffect::SetEffectText(Engine::Text* text) {
    text_ = text;
}

void InGameTextEffect::SetImageEffect1(Engine::Image* image) {
    imageEffect1_ = image;
}

void InGameTextEffect::SetImageEffect2(Engine::Image* image) {
    imageEffect2_ = image;
}

void InGameTextEffect::SetSlideEffectPositions(const Engine::Vector3& a, const Engine::Vector3& b,
                                               const Engine::Vector3& c, const Engine::Vector3& d) {
    // The points are only stored here; a phase reads them when it begins, so a change during the
    // effect shows from the next phase on.
    slideEffectPositionA_ = a;
    slideEffectPositionB_ = b;
    slideEffectPositionC_ = c;
    slideEffectPositionD_ = d;
}

void InGameTextEffect::StartEffect(const std::string& text) {
    if (Engine::Text* label = text_.get()) label->SetText(text);
    // Called directly rather than queued, so the opening curves exist before this call returns.
    // With the default durations, phase 2 follows at 0.2 seconds, phase 3 at 0.7 and the release
    // at 1.0.
    EffectPhase1();
    const float p1 = phase1Duration_;
    const float p2 = phase2Duration_;
    const float p3 = phase3Duration_;
    Invoke(kEffectPhase2, p1, [this] { EffectPhase2(); });
    Invoke(kEffectPhase3, p1 + p2, [this] { EffectPhase3(); });
    Invoke(kAutoDestroy, p1 + p2 + p3, [this] { AutoDestroy(); });
}

void InGameTextEffect::EffectPhase1() {
    TweenManager* tweens = TweenManager::Instance();
    if (tweens == nullptr) return;
    const float p1 = phase1Duration_;
    if (Engine::Text* label = text_.get()) {
        // By default the text starts at three times its size and settles to normal while it fades
        // in.
        tweens->NewScaleCurve(label, initialScaleText_, kOne, p1, Easing::EaseOutQuint);
        tweens->NewColorCurveAlpha(label, 0, 1, p1, Easing::EaseOutQuint);
    }
    if (Engine::Image* image = imageEffect1_.get()) {
        tweens->NewPositionCurve(image, slideEffectPositionA_, slideEffectPositionB_, p1,
                                 Easing::EaseOutCirc);
        tweens->NewColorCurveAlpha(image, 0, 1, p1, Easing::EaseOutSine);
    }
    if (Engine::Image* image = imageEffect2_.get()) {
        // Mirrors image 1: this one enters from D and stops at C, so in phase 2 the images cross
        // between B and C.
        tweens->NewPositionCurve(image, slideEffectPositionD_, slideEffectPositionC_, p1,
                                 Easing::EaseOutCirc);
        tweens->NewColorCurveAlpha(image, 0, 1, p1, Easing::EaseOutSine);
    }
}

void InGameTextEffect::EffectPhase2() {
    TweenManager* tweens = TweenManager::Instance();
    if (tweens == nullptr) return;
    const float p2 = phase2Duration_;
    if (Engine::Image* image = imageEffect1_.get()) {
        tweens->TryStopPositionCurve(image);
        // Reads the real position instead of assuming B: phase 1's curve runs in unscaled time and
        // may not have ended when this game-time call fires.
        tweens->NewPositionCurve(image, AnchoredPosition(*image), slideEffectPositionC_, p2, Easing::Linear);
    }
    if (Engine::Image* image = imageEffect2_.get()) {
        tweens->TryStopPositionCurve(image);
        tweens->NewPositionCurve(image, AnchoredPosition(*image), slideEffectPositionB_, p2, Easing::Linear);
    }
}

void InGameTextEffect::EffectPhase3() {
    TweenManager* tweens = TweenManager::Instance();
    if (tweens == nullptr) return;
    const float p3 = phase3Duration_;
    if (Engine::Text* label = text_.get()) {
        tweens->TryStopScaleCurve(label);
        tweens->NewScaleCurve(label, kOne, Engine::Vector3(), p3, Easing::EaseInQuint);
        tweens->TryStopColorCurve(label);
        tweens->NewColorCurveAlpha(label, 1, 0, p3, Easing::EaseInCubic);
    }
    // Pairs each image with the far end of its path, image 1 with D and image 2 with A, so that
    // one loop can handle both exits.
    const std::pair<Engine::Image*, Engine::Vector3> images[] = {
        {imageEffect1_.get(), slideEffectPositionD_}, {imageEffect2_.get(), slideEffectPositionA_}};
    for (const auto& [image, target] : images) {
        // Skips only the missing image; the other one still slides out and fades.
        if (image == nullptr) continue;
        tweens->TryStopPositionCurve(image);
        tweens->NewPositionCurve(image, AnchoredPosition(*image), target, p3, Easing::EaseInCirc);
        tweens->TryStopColorCurve(image);
        tweens->NewColorCurveAlpha(image, 1, 0, p3, Easing::EaseInSine);
    }
}

void InGameTextEffect::AutoDestroy() {
    TextEffectSupport::Release(gameObject());
}

}  // namespace Game::Race
