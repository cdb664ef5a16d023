#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
class Text;
class Transform;
}  // namespace Engine

namespace Game::Race {

// The small word the pattern cursor pops beside the user's car (a drift's grade, a token hit): a pooled copy
// of the template "UI/InGameCursorTextEffect", whose text sits on the copy's root. It stays flat for its
// start delay, opens up, slides to C, then fades while sliding to D, and hands itself back to the instance
// manager. The phases are delayed calls in game time (they fire while the effect is hidden too); its tweens
// run in unscaled time. A copy handed out again starts clean: the earlier copy's pending phases are
// cancelled.
class InGameCursorTextEffect : public Engine::Behaviour {
  public:
    static constexpr const char* PrefabName = "InGameCursorTextEffect";
    static constexpr const char* kPrefabFolder = "UI/";
    static constexpr const char* kEffectPhase1 = "EffectPhase1";
    static constexpr const char* kEffectPhase2 = "EffectPhase2";
    static constexpr const char* kEffectPhase3 = "EffectPhase3";
    static constexpr const char* kAutoDestroy = "AutoDestroy";

    // A copy taken from the instance manager under `sceneRoot` (pooled), placed at `position` (local origin,
    // no rotation, unit scale) and started; null when no copy could be made.
    static Engine::GameObject* CreateAndStartEffect(Engine::GameObject* sceneRoot,
                                                    Engine::Transform* position, const std::string& text,
                                                    bool alignRight, float startDelay,
                                                    const Engine::Color& color);

    void StartEffect(const std::string& text, bool alignRight, float startDelay, const Engine::Color& color);
    void EffectPhase1();
    void EffectPhase2();
    void EffectPhase3();
    void AutoDestroy();

    // Template settings. Of the slide positions only C and D are used.
    Engine::Text* EffectText() const { return text_.get(); }
    void SetEffectText(Engine::Text* text);
    float Phase1Duration() const { return phase1Duration_; }
    void SetPhase1Duration(float seconds) { phase1Duration_ = seconds; }
    float Phase2Duration() const { return phase2Duration_; }
    void SetPhase2Duration(float seconds) { phase2Duration_ = seconds; }
    float Phase3Duration() const { return phase3Duration_; }
    void SetPhase3Duration(float seconds) { phase3Duration_ = seconds; }
    const Engine::Vector3& SlideEffectPositionC() const { return slideEffectPositionC_; }
    void SetSlideEffectPositionC(const Engine::Vector3& position) { slideEffectPositionC_ = position; }
    const Engine::Vector3& SlideEffectPositionD() const { return slideEffectPositionD_; }
    void SetSlideEffectPositionD(const Engine::Vector3& position) { slideEffectPositionD_ = position; }

  private:
    Engine::Ref<Engine::Text> text_;
    float phase1Duration_ = 0.1f;
    float phase2Duration_ = 0.5f;
    float phase3Duration_ = 0.3f;
    Engine::Vector3 slideEffectPositionC_;
    Engine::Vector3 slideEffectPositionD_;
};

}  // namespace Game::Race
