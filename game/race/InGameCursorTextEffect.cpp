/*
 * Plays a short text pop on a pooled copy: the static entry point makes and places the copy, then
 * StartEffect resets it and queues three phases and the release as delayed calls. Each phase looks
 * up the tween manager and the label afresh and does nothing if either is missing, while the
 * release stays scheduled regardless.
 */
#include "game/race/InGameCursorTextEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/ui/TweenManager.h"
#include "game/race/TextEffectSupport.h"

namespace Game::Race {

namespace {

using TessaroPlatform::UI::Easing;
using TessaroPlatform::UI::TweenManager;
using TextEffectSupport::AnchoredPosition;

// Zero height at full width, so scaling to kOne unfolds the text vertically only.
const Engine::Vector3 kFlat(1, 0, 1);
const Engine::Vector3 kOne(1, 1, 1);

}  // namespace

Engine::GameObject* InGameCursorTextEffect::CreateAndStartEffect(Engine::GameObject* sceneRoot,
                                                                 Engine::Transform* position,
                                                                 const std::string& text, bool alignRight,
                                                                 float startDelay,
                                                                 const Engine::Color& color) {
    Engine::GameObject* copy =
        TextEffectSupport::MakeAt(sceneRoot, std::string(kPrefabFolder) + PrefabName, position);
    if (copy == nullptr) return nullptr;
    // A copy without this component is still returned, just not started.
    if (auto* effect = copy->GetComponent<InGameCursorTextEffect>())
        effect->StartEffect(text, alignRight, startDelay, color);
    return copy;
}

void InGameCursorTextEffect::SetEffectText(Engine::Text* text) {
    text_ = text;
}

void InGameCursorTextEffect::StartEffect(const std::string& text, bool alignRight, float startDelay,
                                         const Engine::Color& color) {
    if (Engine::Text* label = text_.get()) {
        label->SetText(text);
        label->SetColor(color);
        label->SetAlignment(alignRight ? Engine::TextAnchor::MiddleRight : Engine::TextAnchor::MiddleLeft);
    }
    // Flattened right away so that the text does not show during startDelay; phase 1 opens it from
    // this same scale.
    transform()->SetLocalScale(kFlat);
    // Must come before the new calls are queued: a leftover AutoDestroy from an earlier run would
    // release the copy in the middle of this one.
    CancelInvoke();
    const float p1 = phase1Duration_;
    const float p2 = phase2Duration_;
    const float p3 = phase3Duration_;
    // The delays all count from now, so they add up. With the default durations and a startDelay
    // of 0.2, the phases begin at 0.2, 0.3 and 0.8 seconds and the release comes at 1.1.
    Invoke(kEffectPhase1, startDelay, [this] { EffectPhase1(); });
    Invoke(kEffectPhase2, startDelay + p1, [this] { EffectPhase2(); });
    Invoke(kEffectPhase3, startDelay + p1 + p2, [this] { EffectPhase3(); });
    Invoke(kAutoDestroy, startDelay + p1 + p2 + p3, [this] { AutoDestroy(); });
}

void InGameCursorTextEffect::EffectPhase1() {
    TweenManager* tweens = TweenManager::Instance();
    Engine::Text* label = text_.get();
    if (tweens == nullptr || label == nullptr) return;
    tweens->TryStopScaleCurve(label);
    tweens->NewScaleCurve(label, kFlat, kOne, phase1Duration_, Easing::Linear);
}

void InGameCursorTextEffect::EffectPhase2() {
    TweenManager* tweens = TweenManager::Instance();
    Engine::Text* label = text_.get();
    if (tweens == nullptr || label == nullptr) return;
    tweens->TryStopPositionCurve(label);
    // Starts from the label's current position, so the slide to C begins without a jump wherever
    // the copy was placed.
    tweens->NewPositionCurve(label, AnchoredPosition(*label), slideEffectPositionC_, phase2Duration_,
                             Easing::Linear);
}

void InGameCursorTextEffect::EffectPhase3() {
    TweenManager* tweens = TweenManager::Instance();
    Engine::Text* label = text_.get();
    if (tweens == nullptr || label == nullptr) return;
    tweens->TryStopColorCurve(label);
    tweens->NewColorCurveAlpha(label, 1, 0, phase3Duration_, Easing::EaseInCubic);
    // The slide to C may still be running, as tweens and phases use different clocks; it is
    // stopped so that two curves do not move the label at once.
    tweens->TryStopPositionCurve(label);
    tweens->NewPositionCurve(label, AnchoredPosition(*label), slideEffectPositionD_, phase3Duration_,
                             Easing::EaseInCirc);
}

void InGameCursorTextEffect::AutoDestroy() {
    TextEffectSupport::Release(gameObject());
}

}  // namespace Game::Race
