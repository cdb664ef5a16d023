/*
 * Turns the race's events into the drift feedback of one player; handlers ignore reports about
 * other players. Over a drift lane two events work as a pair: the zone event's start clears the
 * grade and percentage, the percentage reports raise them, and the zone event's finish reads them
 * back for the closing word and number. The zone event also stores the drift angle, and both
 * handlers use its sign to pick the side of the car. Subscriptions are made in Start and must be
 * undone in OnDestroy. Texts and particle systems can be null here, so they are tested before use.
 */
#include "game/race/PatternCursorBehaviour.h"

#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/core/Utils/Scene.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/TweenManager.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalConstants.h"
#include "game/race/RaceContext.h"

namespace Game::Race {

namespace {

using TessaroPlatform::UI::Easing;
using TessaroPlatform::UI::TweenManager;

// The tweens of the drift texts.
constexpr float kTweenSeconds = 0.2f;
// Shared by the grade word and the final percentage, so both are given the same delay at a lane's
// end.
constexpr float kFinalDelaySeconds = 0.2f;
constexpr float kStepScale = 1.5f;

// Accepts null, so callers can pass on what a reference's get() gives without a test of their own.
void Show(Engine::Text* text, bool shown) {
    if (text != nullptr) text->gameObject()->SetActive(shown);
}

void SetText(Engine::Text* text, const std::string& value) {
    if (text != nullptr) text->SetText(value);
}

}  // namespace

// Empties all four texts, so nothing written in them beforehand shows before the first report.
void PatternCursorBehaviour::Awake() {
    Behaviour::Awake();
    for (const auto& text : {textDriftLeft_, textDriftRight_, textDriftLeftFinal_, textDriftRightFinal_})
        SetText(text.get(), std::string());
}

// Needs a current race context at this moment: without one no handler is attached, and nothing
// here tries again later.
void PatternCursorBehaviour::Start() {
    RaceContext* race = RaceContext::Current();
    if (race == nullptr) return;
    race->OnDrift.AddOnce(this, &PatternCursorBehaviour::OnCheckDriftPercentage);
    race->OnHoverDriftZone.AddOnce(this, &PatternCursorBehaviour::OnCheckUserDriftEvent);
    race->OnHoverNitroToken.AddOnce(this, &PatternCursorBehaviour::OnHoverNitroTokenEvent);
    race->OnComboChange.AddOnce(this, &PatternCursorBehaviour::OnComboChange);
    race->OnUberNitroStateChange.AddOnce(this, &PatternCursorBehaviour::OnUberNitroStateChange);
}

// Must mirror Start handler for handler: one left attached would be called on a destroyed object.
// Without a current context there is nothing to detach from.
void PatternCursorBehaviour::OnDestroy() {
    RaceContext* race = RaceContext::Current();
    if (race == nullptr) return;
    race->OnDrift.Remove(this, &PatternCursorBehaviour::OnCheckDriftPercentage);
    race->OnHoverDriftZone.Remove(this, &PatternCursorBehaviour::OnCheckUserDriftEvent);
    race->OnHoverNitroToken.Remove(this, &PatternCursorBehaviour::OnHoverNitroTokenEvent);
    race->OnComboChange.Remove(this, &PatternCursorBehaviour::OnComboChange);
    race->OnUberNitroStateChange.Remove(this, &PatternCursorBehaviour::OnUberNitroStateChange);
}

void PatternCursorBehaviour::SetQuad(Engine::GameObject* quad) {
    quad_ = quad;
}

void PatternCursorBehaviour::SetParticlesDrift(const std::vector<Engine::ParticleSystem*>& systems) {
    particlesDrift_.assign(systems.begin(), systems.end());
}

// Keeps the order and number of the entries, so a reference that gives null comes out as a null
// pointer.
std::vector<Engine::ParticleSystem*> PatternCursorBehaviour::ParticlesDrift() const {
    std::vector<Engine::ParticleSystem*> systems;
    for (const auto& system : particlesDrift_)
        systems.push_back(system.get());
    return systems;
}

void PatternCursorBehaviour::SetTextDriftLeft(Engine::Text* text) {
    textDriftLeft_ = text;
}
void PatternCursorBehaviour::SetTextDriftRight(Engine::Text* text) {
    textDriftRight_ = text;
}
void PatternCursorBehaviour::SetTextDriftLeftFinal(Engine::Text* text) {
    textDriftLeftFinal_ = text;
}
void PatternCursorBehaviour::SetTextDriftRightFinal(Engine::Text* text) {
    textDriftRightFinal_ = text;
}
void PatternCursorBehaviour::SetTextDriftLeftFinalResultPosition(Engine::Transform* position) {
    textDriftLeftFinalResultPosition_ = position;
}
void PatternCursorBehaviour::SetTextDriftRightFinalResultPosition(Engine::Transform* position) {
    textDriftRightFinalResultPosition_ = position;
}

float PatternCursorBehaviour::Thickness() const {
    // A negative value means not set. NaN fails this comparison too and falls through to the bar's
    // own scale.
    if (thickNess_ >= 0.0f) return thickNess_;
    const Engine::GameObject* quad = quad_.get();
    return quad != nullptr ? quad->transform()->localScale().y : 0.0f;
}

void PatternCursorBehaviour::SetThickness(float thickness) {
    thickNess_ = thickness;
    Engine::GameObject* quad = quad_.get();
    // Written as a negated >= so that NaN is turned away along with negatives. Such a value is
    // still stored above, which puts Thickness back to reading the bar, whose scale stays as it
    // was.
    if (quad == nullptr || !(thickness >= 0.0f)) return;
    Engine::Vector3 scale = quad->transform()->localScale();
    scale.y = thickness;
    quad->transform()->SetLocalScale(scale);
}

bool PatternCursorBehaviour::DriftParticlesEnabled() const {
    const Engine::ParticleSystem* first = particlesDrift_.empty() ? nullptr : particlesDrift_.front().get();
    return first != nullptr && first->emissionEnabled();
}

void PatternCursorBehaviour::SetDriftParticlesEnabled(bool enabled) {
    for (const auto& system : particlesDrift_) {
        if (Engine::ParticleSystem* s = system.get()) s->SetEmissionEnabled(enabled);
    }
}

void PatternCursorBehaviour::SetParticleColor(const Engine::Color& color) {
    for (const auto& system : particlesDrift_) {
        if (Engine::ParticleSystem* s = system.get()) s->SetStartColor(color);
    }
}

// Leaves the two final texts to their running tweens and keeps the stored angle, so the side of
// the car stays the same until a new angle passes kSideAngle.
void PatternCursorBehaviour::Reset() {
    SetDriftParticlesEnabled(false);
    // A retry in uber-nitro mode raises no end of that mode: the particles go back to their normal colour
    // here.
    SetParticleColor(colorDriftNormalParticles_);
    for (Engine::Text* text : {textDriftLeft_.get(), textDriftRight_.get()}) {
        SetText(text, std::string());
        Show(text, false);
    }
    currentDriftScore_ = 0;
    currentDriftPercent_ = 0.0f;
}

void PatternCursorBehaviour::EmitNitroTokenParticles(TessaroPlatform::UI::ScreenController* screenController,
                                                     Engine::Transform* parent,
                                                     const Engine::Vector3& position) {
    auto* instances = TessaroPlatform::Instancing::InstanceManager::Instance();
    if (instances == nullptr || screenController == nullptr) return;
    for (const std::string& path : prefabParticlesToken_) {
        Engine::GameObject* copy =
            instances->Instantiate(screenController->gameObject(), std::nullopt, path, false);
        // A template that gives no copy is skipped, and the remaining ones are still tried.
        if (copy == nullptr) continue;
        if (parent != nullptr) copy->transform()->SetParent(parent);
        // Set after the parent, so the given position is the last word whatever the change of
        // parent did to the transform.
        copy->transform()->SetPosition(position);
        if (auto* system =
                TessaroPlatform::Utils::Scene::SearchForFirstComponentInHierarchy<Engine::ParticleSystem>(
                    copy))
            system->Play();
    }
}

std::string PatternCursorBehaviour::GradeWord(int grade) {
    switch (grade) {
        case 1:
            return GlobalConstants::Text_InGame_Good();
        case 2:
            return GlobalConstants::Text_InGame_Great();
        case 3:
            return GlobalConstants::Text_InGame_Excellent();
        case 4:
            return GlobalConstants::Text_InGame_Perfect();
        // Takes grade 0 and also any number outside 1 to 4.
        default:
            return GlobalConstants::Text_InGame_Miss();
    }
}

std::string PatternCursorBehaviour::PercentText(float percent) {
    // NaN and infinity show as 0. Otherwise the fraction is cut: 47.9 gives "47%" and -3.7 gives
    // "-3%".
    double whole = std::isfinite(percent) ? std::trunc(static_cast<double>(percent)) : 0.0;
    // The limits keep the cast below defined, since a double beyond the range of long long may not
    // be converted.
    whole = std::fmax(std::fmin(whole, 1e9), -1e9);
    return std::to_string(static_cast<long long>(whole)) + "%";
}

Engine::Color PatternCursorBehaviour::GradeColor(int grade) const {
    // The colour list is set from outside and may be shorter than the number of grades, so a grade
    // without an entry is white. The sign is tested first because a negative grade cast to size_t
    // would become a huge index.
    if (grade < 0 || static_cast<std::size_t>(grade) >= colorsDrift_.size()) return Engine::Color::white();
    return colorsDrift_[static_cast<std::size_t>(grade)];
}

// Writes the running percentage on the drift side and raises the grade. Reports for opponents pass
// too, since only the player index is tested.
void PatternCursorBehaviour::OnCheckDriftPercentage(int playerIndex, bool /*isUser*/, bool /*isStart*/,
                                                    bool /*isContinue*/, bool /*isFinish*/,
                                                    float /*trackPos*/, float /*driftAngle*/,
                                                    float driftCompletionPercentage, float /*newNitroValue*/,
                                                    float /*newUberNitroValue*/) {
    if (playerIndex != playerIndex_) return;
    currentDriftPercent_ = driftCompletionPercentage;
    Engine::Text* left = textDriftLeft_.get();
    Engine::Text* right = textDriftRight_.get();
    const std::string text = PercentText(driftCompletionPercentage);
    // An angle of exactly 0 counts as right. The other side is emptied on each report, because the
    // angle may have changed sign since the last one and would leave an old number there.
    SetText(currentAngle_ < 0.0f ? left : right, text);
    SetText(currentAngle_ < 0.0f ? right : left, std::string());

    // At most one grade step per report.
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    const float p = driftCompletionPercentage;
    // The grade only climbs here, even if the percentage falls; a new lane or Reset takes it back
    // to 0. The limits are strict, so a percentage equal to one does not pass it. A first report
    // above all limits gives grade 1, and the next three equal reports give 2, 3 and 4.
    const int before = currentDriftScore_;
    if (before == 0 && p > 0.0f)
        currentDriftScore_ = 1;
    else if (before == 1 && p > gp.DriftResultPercentOK)
        currentDriftScore_ = 2;
    else if (before == 2 && p > gp.DriftResultPercentGreat)
        currentDriftScore_ = 3;
    else if (before == 3 && p > gp.DriftResultPercentAwesome)
        currentDriftScore_ = 4;
    // Without a step there is no pop and no recolouring, so the texts pulse once per grade and not
    // on each report.
    if (currentDriftScore_ == before) return;

    const Engine::Color color = GradeColor(currentDriftScore_);
    TweenManager* tweens = TweenManager::Instance();
    // Both sides are treated, so the colour is already right if the drift swings to the other
    // side.
    for (Engine::Text* t : {left, right}) {
        if (t == nullptr) continue;
        if (tweens != nullptr) {
            // Stops a pop still running from the previous step, so two tweens do not drive the
            // same scale. The new one shrinks the text from 1.5 times to normal size in 0.2
            // seconds.
            tweens->TryStopScaleCurve(t);
            tweens->NewScaleCurve(t, Engine::Vector3(kStepScale, kStepScale, kStepScale),
                                  Engine::Vector3::one(), kTweenSeconds, Easing::EaseOutQuad, 0.0f,
                                  TweenManager::LoopMode::None);
        }
        t->SetColor(color);
    }
}

// Frames a lane: start prepares the running texts, each report refreshes the angle, and finish
// swaps the running texts for the closing word and number. Start and finish are tested separately,
// so one report may carry both.
void PatternCursorBehaviour::OnCheckUserDriftEvent(int playerIndex, bool /*isUser*/, float /*t*/,
                                                   int /*driftZoneIndex*/, int /*driftZoneTotal*/,
                                                   bool isStart, bool /*isContinue*/, bool isFinish) {
    if (playerIndex != playerIndex_) return;
    RaceContext* race = RaceContext::Current();
    if (isStart) {
        currentDriftScore_ = 0;
        currentDriftPercent_ = 0.0f;
        for (Engine::Text* text : {textDriftLeft_.get(), textDriftRight_.get()}) {
            if (text == nullptr) continue;
            text->SetColor(GradeColor(0));
            Show(text, true);
            SetText(text, std::string());
        }
    }
    // The opponent's cursor follows the user's angle too.
    if (race != nullptr && std::fabs(race->UserDriftAngle()) > kSideAngle)
        currentAngle_ = race->UserDriftAngle();
    if (!isFinish) return;

    Show(textDriftLeft_.get(), false);
    Show(textDriftRight_.get(), false);
    const bool left = currentAngle_ < 0.0f;
    // Word and number share this colour, taken from the grade reached by the last percentage
    // report.
    const Engine::Color color = GradeColor(currentDriftScore_);
    if (race != nullptr) {
        race->CreateCursorTextEffect(
            left ? textDriftLeftFinalResultPosition_.get() : textDriftRightFinalResultPosition_.get(),
            GradeWord(currentDriftScore_), left, kFinalDelaySeconds, color);
    }
    Engine::Text* finalText = left ? textDriftLeftFinal_.get() : textDriftRightFinal_.get();
    if (finalText == nullptr) return;
    finalText->SetText(PercentText(currentDriftPercent_));
    finalText->SetColor(color);
    // The previous lane's tween ends with a Y scale of 0, so the text must be brought back to full
    // size or it would stay flat.
    finalText->transform()->SetLocalScale(Engine::Vector3::one());
    if (TweenManager* tweens = TweenManager::Instance()) {
        tweens->TryStopScaleCurve(finalText);
        // Both tweens wait 0.2 seconds and run for 0.2, so the number is readable first, then
        // flattens and fades together, gone after 0.4 seconds.
        tweens->NewScaleCurve(finalText, Engine::Vector3::one(), Engine::Vector3(1.0f, 0.0f, 1.0f),
                              kTweenSeconds, Easing::Linear, kFinalDelaySeconds,
                              TweenManager::LoopMode::None);
        tweens->TryStopColorCurve(finalText);
        tweens->NewColorCurveAlpha(finalText, 1.0f, 0.0f, kTweenSeconds, Easing::EaseInQuad,
                                   kFinalDelaySeconds, TweenManager::LoopMode::None);
    }
}

// Takes the side from the live angle, not the stored one, so kSideAngle does not apply: -3 already
// means left. The word comes without delay and leaves the grade and percentage of a running lane
// alone.
void PatternCursorBehaviour::PopMissWord() {
    RaceContext* race = RaceContext::Current();
    if (race == nullptr) return;
    const bool left = race->UserDriftAngle() < 0.0f;
    race->CreateCursorTextEffect(
        left ? textDriftLeftFinalResultPosition_.get() : textDriftRightFinalResultPosition_.get(),
        GlobalConstants::Text_InGame_Miss(), left, 0.0f, GradeColor(0));
}

// Asks for isUser as well as the index, so an opponent's cursor never pops the word here.
void PatternCursorBehaviour::OnHoverNitroTokenEvent(int playerIndex, bool isUser, int /*tokenIndex*/,
                                                    int /*tokenTotal*/, bool /*isStart*/, bool /*isContinue*/,
                                                    bool isFinish, bool firstHalfPassed) {
    // A token that leaves the user's cursor untaken.
    if (isUser && playerIndex == playerIndex_ && isFinish && firstHalfPassed) PopMissWord();
}

void PatternCursorBehaviour::OnComboChange(int playerIndex, bool isUser, int /*oldValue*/, int newValue,
                                           float /*newNitroValue*/) {
    // Only a drop to 0 counts as broken; a change to any other value shows nothing.
    if (isUser && playerIndex == playerIndex_ && newValue == 0) PopMissWord();
}

void PatternCursorBehaviour::OnUberNitroStateChange(int playerIndex, bool /*isUser*/, bool isEnabled) {
    if (playerIndex != playerIndex_) return;
    // Changes only the start colour. Whether the particles emit is switched separately, so the
    // mode can change during a drift or outside one.
    SetParticleColor(isEnabled ? colorDriftUberParticles_ : colorDriftNormalParticles_);
}

}  // namespace Game::Race
