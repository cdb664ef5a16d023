#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
class ParticleSystem;
class Text;
class Transform;
}  // namespace Engine

namespace TessaroPlatform::UI {
class ScreenController;
}

namespace Game::Race {

// The pattern cursor a player's car carries: its bar marks where the player's press is judged (the race casts
// its rays across the bar's Thickness), and beside the car it shows the drift feedback of its player: the
// running percentage of the current drift lane in a grade colour that steps up with the percentage, the
// grade word and final percentage at the lane's end, a "Miss" word for a token passed untaken or a broken
// combo, and the colour of its drift particles in uber-nitro mode. It listens to the race's events
// (RaceContext) from its first frame and shows only those of its own player.
class PatternCursorBehaviour : public Engine::Behaviour {
  public:
    // Grades of a drift lane: 0 no drift yet, 1 some drift, 2 to 4 past the OK, Great and Awesome
    // percentages.
    static constexpr int kGradeCount = 5;
    // A drift angle beyond this (degrees, either way) puts the texts on that side of the car.
    static constexpr float kSideAngle = 10.0f;

    int PlayerIndex() const { return playerIndex_; }
    void SetPlayerIndex(int index) { playerIndex_ = index; }
    // The set thickness when one was set (0 or more), else the bar's local Y scale. Setting it also sizes the
    // bar to match, so what the player sees is what is judged.
    float Thickness() const;
    void SetThickness(float thickness);
    // Whether the first drift particle system emits; setting it switches every one.
    bool DriftParticlesEnabled() const;
    void SetDriftParticlesEnabled(bool enabled);

    // For a retry: particles off in their normal colour, running texts emptied and hidden, grade and
    // percentage 0.
    void Reset();
    // A copy of every token particle template, under the screen's object (pooled), under `parent` when given,
    // at `position`, playing. Nothing in the game calls it.
    void EmitNitroTokenParticles(TessaroPlatform::UI::ScreenController* screenController,
                                 Engine::Transform* parent, const Engine::Vector3& position);

    // The race's events (see RaceContext for the arguments).
    void OnCheckDriftPercentage(int playerIndex, bool isUser, bool isStart, bool isContinue, bool isFinish,
                                float trackPos, float driftAngle, float driftCompletionPercentage,
                                float newNitroValue, float newUberNitroValue);
    void OnCheckUserDriftEvent(int playerIndex, bool isUser, float t, int driftZoneIndex, int driftZoneTotal,
                               bool isStart, bool isContinue, bool isFinish);
    void OnHoverNitroTokenEvent(int playerIndex, bool isUser, int tokenIndex, int tokenTotal, bool isStart,
                                bool isContinue, bool isFinish, bool firstHalfPassed);
    void OnComboChange(int playerIndex, bool isUser, int oldValue, int newValue, float newNitroValue);
    void OnUberNitroStateChange(int playerIndex, bool isUser, bool isEnabled);

    // The grade words, by grade.
    static std::string GradeWord(int grade);
    // A percentage as shown: truncated towards zero to a whole number, then "%".
    static std::string PercentText(float percent);

    // Settings of the template.
    Engine::GameObject* Quad() const { return quad_.get(); }
    void SetQuad(Engine::GameObject* quad);
    void SetParticlesDrift(const std::vector<Engine::ParticleSystem*>& systems);
    const std::vector<std::string>& PrefabParticlesToken() const { return prefabParticlesToken_; }
    void SetPrefabParticlesToken(std::vector<std::string> paths) { prefabParticlesToken_ = std::move(paths); }
    Engine::Text* TextDriftLeft() const { return textDriftLeft_.get(); }
    Engine::Text* TextDriftRight() const { return textDriftRight_.get(); }
    Engine::Text* TextDriftLeftFinal() const { return textDriftLeftFinal_.get(); }
    Engine::Text* TextDriftRightFinal() const { return textDriftRightFinal_.get(); }
    void SetTextDriftLeft(Engine::Text* text);
    void SetTextDriftRight(Engine::Text* text);
    void SetTextDriftLeftFinal(Engine::Text* text);
    void SetTextDriftRightFinal(Engine::Text* text);
    Engine::Transform* TextDriftLeftFinalResultPosition() const {
        return textDriftLeftFinalResultPosition_.get();
    }
    Engine::Transform* TextDriftRightFinalResultPosition() const {
        return textDriftRightFinalResultPosition_.get();
    }
    void SetTextDriftLeftFinalResultPosition(Engine::Transform* position);
    void SetTextDriftRightFinalResultPosition(Engine::Transform* position);
    const std::vector<Engine::Color>& ColorsDrift() const { return colorsDrift_; }
    void SetColorsDrift(std::vector<Engine::Color> colors) { colorsDrift_ = std::move(colors); }
    const Engine::Color& ColorDriftNormalParticles() const { return colorDriftNormalParticles_; }
    void SetColorDriftNormalParticles(const Engine::Color& color) { colorDriftNormalParticles_ = color; }
    const Engine::Color& ColorDriftUberParticles() const { return colorDriftUberParticles_; }
    void SetColorDriftUberParticles(const Engine::Color& color) { colorDriftUberParticles_ = color; }

    // Read-outs.
    int CurrentDriftScore() const { return currentDriftScore_; }
    float CurrentDriftPercent() const { return currentDriftPercent_; }
    float CurrentAngle() const { return currentAngle_; }
    std::vector<Engine::ParticleSystem*> ParticlesDrift() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::Color GradeColor(int grade) const;
    void PopMissWord();
    void SetParticleColor(const Engine::Color& color);

    int playerIndex_ = 0;
    Engine::Ref<Engine::GameObject> quad_;
    std::vector<Engine::Ref<Engine::ParticleSystem>> particlesDrift_;
    std::vector<std::string> prefabParticlesToken_;
    Engine::Ref<Engine::Text> textDriftLeft_;
    Engine::Ref<Engine::Text> textDriftRight_;
    Engine::Ref<Engine::Text> textDriftLeftFinal_;
    Engine::Ref<Engine::Text> textDriftRightFinal_;
    Engine::Ref<Engine::Transform> textDriftLeftFinalResultPosition_;
    Engine::Ref<Engine::Transform> textDriftRightFinalResultPosition_;
    std::vector<Engine::Color> colorsDrift_;
    Engine::Color colorDriftNormalParticles_ = Engine::Color::white();
    Engine::Color colorDriftUberParticles_ = Engine::Color::white();
    float thickNess_ = -1.0f;  // not set
    int currentDriftScore_ = 0;
    float currentDriftPercent_ = 0.0f;
    float currentAngle_ = 0.0f;
};

}  // namespace Game::Race
