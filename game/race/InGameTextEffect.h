#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace Engine

namespace Game::Race {

// One of the HUD's big in-race texts (uber nitro started, race won or lost, combo) with two decorative images
// sliding past it. A pooled copy of a template "UI/<name>": it runs three timed phases of tweens (the phases
// counted in game time, each phase's tweens in unscaled time) and then hands itself back to the instance
// manager. The phases are delayed calls, which also fire while the effect's screen is hidden, so an effect
// caught by the end of a race still reaches its release instead of waiting, half played, for the next race.
class InGameTextEffect : public Engine::Behaviour {
  public:
    enum class EffectType { NITRO = 0, FINISH_WIN = 1, FINISH_LOSE = 2, COMBO = 3 };

    static constexpr const char* kPrefabFolder = "UI/";
    // The template names by effect type.
    static const std::array<std::string, 4> PrefabsNames;
    static constexpr const char* kEffectPhase2 = "EffectPhase2";
    static constexpr const char* kEffectPhase3 = "EffectPhase3";
    static constexpr const char* kAutoDestroy = "AutoDestroy";

    // A copy of the effect's template taken from the instance manager under `sceneRoot` (pooled), placed at
    // `position` (local origin, unit scale) and started with `text`; null when no copy could be made.
    static Engine::GameObject* CreateAndStartEffect(EffectType effectType, Engine::GameObject* sceneRoot,
                                                    Engine::Transform* position, const std::string& text);

    void StartEffect(const std::string& text);
    void EffectPhase1();
    void EffectPhase2();
    void EffectPhase3();
    void AutoDestroy();

    // Template settings.
    Engine::Text* EffectText() const { return text_.get(); }
    void SetEffectText(Engine::Text* text);
    Engine::Image* ImageEffect1() const { return imageEffect1_.get(); }
    void SetImageEffect1(Engine::Image* image);
    Engine::Image* ImageEffect2() const { return imageEffect2_.get(); }
    void SetImageEffect2(Engine::Image* image);
    float Phase1Duration() const { return phase1Duration_; }
    void SetPhase1Duration(float seconds) { phase1Duration_ = seconds; }
    float Phase2Duration() const { return phase2Duration_; }
    void SetPhase2Duration(float seconds) { phase2Duration_ = seconds; }
    float Phase3Duration() const { return phase3Duration_; }
    void SetPhase3Duration(float seconds) { phase3Duration_ = seconds; }
    const Engine::Vector3& InitialScaleText() const { return initialScaleText_; }
    void SetInitialScaleText(const Engine::Vector3& scale) { initialScaleText_ = scale; }
    // The images' paths: image 1 runs A → B → C → D, image 2 D → C → B → A.
    void SetSlideEffectPositions(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c,
                                 const Engine::Vector3& d);
    const Engine::Vector3& SlideEffectPositionA() const { return slideEffectPositionA_; }
    const Engine::Vector3& SlideEffectPositionB() const { return slideEffectPositionB_; }
    const Engine::Vector3& SlideEffectPositionC() const { return slideEffectPositionC_; }
    const Engine::Vector3& SlideEffectPositionD() const { return slideEffectPositionD_; }

  private:
    Engine::Ref<Engine::Text> text_;
    Engine::Ref<Engine::Image> imageEffect1_;
    Engine::Ref<Engine::Image> imageEffect2_;
    float phase1Duration_ = 0.2f;
    float phase2Duration_ = 0.5f;
    float phase3Duration_ = 0.3f;
    Engine::Vector3 initialScaleText_{3, 3, 3};
    Engine::Vector3 slideEffectPositionA_;
    Engine::Vector3 slideEffectPositionB_;
    Engine::Vector3 slideEffectPositionC_;
    Engine::Vector3 slideEffectPositionD_;
};

}  // namespace Game::Race
