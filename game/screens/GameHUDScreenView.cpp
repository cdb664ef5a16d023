/*
 * Turns race values and events into changes of the HUD's parts: fills, texts, active flags, tweens
 * and looped image animations. Every part is reached through a reference checked for null, so a
 * part that is absent is skipped and the rest still updates. The shown fills serve as state:
 * UpdateNitro compares the new uber value with the bar's current fill, and ChangeCombo starts its
 * curves from the current nitro fill. SetUberNitroActive switches the top panels, and ChangeCombo
 * later reads that panel's active flag to decide whether to flash. Start ends in Reset, which
 * brings the parts to their state for a new race.
 */
#include "game/screens/GameHUDScreenView.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/ImageAnimators.h"
#include "framework/ui/TweenManager.h"
#include "game/data/GlobalConstants.h"
#include "game/data/TermFormat.h"

namespace Game::Screens {

namespace {

using TessaroPlatform::UI::Easing;
using TessaroPlatform::UI::ImageLooper;
using TessaroPlatform::UI::TweenManager;

// When each of the first six conversion animations starts looping after a drift begins to convert nitro.
constexpr float kConversionDelays[] = {0.0f, 0.4f, 0.3f, 0.5f, 0.2f, 0.1f};

template <typename T>
void SetActive(const Engine::Ref<T>& part, bool active) {
    if (T* p = part.get()) p->gameObject()->SetActive(active);
}

// As a non-template, this overload is preferred over the one above for references to a bare
// object, which is switched directly instead of through a component's owner.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* o = object.get()) o->SetActive(active);
}

void StopAndHide(const Engine::Ref<ImageLooper>& looper) {
    if (ImageLooper* l = looper.get()) l->StopAnimationAndDeactivate();
}

void SetFill(const Engine::Ref<Engine::Image>& image, float fill) {
    if (Engine::Image* i = image.get()) i->SetFillAmount(fill);
}

// A missing image reads as empty, so spark positions computed from it fall at the bar's zero end.
float Fill(const Engine::Ref<Engine::Image>& image) {
    const Engine::Image* i = image.get();
    return i ? i->fillAmount() : 0.0f;
}

void SetText(const Engine::Ref<Engine::Text>& text, std::string value) {
    if (Engine::Text* t = text.get()) t->SetText(std::move(value));
}

// The cast gives null when the component sits on a plain transform; callers then leave the size or
// position alone.
Engine::RectTransform* RectOf(const Engine::Component* component) {
    return component ? dynamic_cast<Engine::RectTransform*>(component->transform()) : nullptr;
}

void SetAnchoredPosition(const Engine::Component* component, const Engine::Vector2& position) {
    if (Engine::RectTransform* rect = RectOf(component)) rect->SetAnchoredPosition(position);
}

void Whiten(Engine::Image* image) {
    if (image != nullptr) image->SetColor(Engine::Color::white());
}

}  // namespace

void GameHUDScreenView::SetParts(Parts parts) {
    parts_ = std::move(parts);
}

void GameHUDScreenView::Start() {
    ShuffleCircleSpeeds();
    Reset();
}

// Sizes the speeds to the circles, then draws each from -90 to 90 degrees per second, the sign
// giving the direction of the spin.
void GameHUDScreenView::ShuffleCircleSpeeds() {
    uberNitroCirclesSpeed_.resize(parts_.UberNitroCircles.size());
    for (float& speed : uberNitroCirclesSpeed_)
        speed = Engine::Random::Range(-kUberCircleMaxSpeed, kUberCircleMaxSpeed);
}

float GameHUDScreenView::NitroBarWidth() const {
    const Engine::RectTransform* rect = RectOf(parts_.ImageProgressNitro.get());
    return rect ? rect->rect().width : 0.0f;
}

void GameHUDScreenView::Reset() {
    TweenManager* tweens = TweenManager::Instance();
    for (const auto& corner : parts_.FailCorners) {
        Engine::Image* image = corner.get();
        if (image == nullptr) continue;
        // The fade started by FailEffect is stopped before the corner is hidden, so no old curve
        // goes on changing its colour into the new race.
        if (tweens != nullptr) tweens->TryStopColorCurve(image);
        image->gameObject()->SetActive(false);
    }
    for (const auto& looper : parts_.NitroConversionFX)
        StopAndHide(looper);
    StopAndHide(parts_.NitroConversionSparkImageLooper);
    for (const auto& looper : parts_.NitroBarLoadImageLoopers)
        StopAndHide(looper);

    SetActive(parts_.RootConstantUI, true);
    SetFill(parts_.ImageProgressNitro, 0.0f);
    SetFill(parts_.ImageProgressUberNitro, 0.0f);
    SetText(parts_.TextCombo, std::string());
    SetText(parts_.TextTime, std::string());
    SetActive(parts_.TextComboName, false);
    SetActive(parts_.ChargeUberNitroFX, false);
    SetActive(parts_.PausePanelRoot, false);
    SetActive(parts_.ImageNitroDissapear, false);
    SetActive(parts_.ButtonPause, true);

    // Besides choosing the normal top panel, this stops the conversion loopers again, which does
    // no harm. The combo flash index and the arrow timer are not reset and carry on from the last
    // race.
    SetUberNitroActive(false);
    ShuffleCircleSpeeds();
    SetActive(parts_.AIDistanceRoot, false);
}

void GameHUDScreenView::ActivateProgressBars(bool active) {
    SetActive(parts_.ProgressBars, active);
}

void GameHUDScreenView::UpdateTimeAndSpeed(float time, float speedKmh) {
    SetText(parts_.TextTime, FormatTime(time));
    // Halves go to the even neighbour: 100.5 shows as 100 and 101.5 as 102.
    const auto speed = static_cast<long long>(Engine::RoundHalfToEven(speedKmh));
    SetText(parts_.TextSpeed, "KMH: " + std::to_string(speed));
}

void GameHUDScreenView::UpdateProgressBars(float aiProgress, float userProgress) {
    Engine::RectTransform* ai = RectOf(parts_.AIProgressBar.get());
    Engine::RectTransform* user = RectOf(parts_.UserProgressBar.get());
    // Only the width carries progress. The height is read back from the AI bar, or from the user
    // bar when that is missing, and given to both, so they stay equally tall. Progress 42 gives a
    // width of 420.
    const float height = ai ? ai->sizeDelta().y : (user ? user->sizeDelta().y : 0.0f);
    if (ai != nullptr) ai->SetSizeDelta(Engine::Vector2(aiProgress * 10.0f, height));
    if (user != nullptr) user->SetSizeDelta(Engine::Vector2(userProgress * 10.0f, height));
}

void GameHUDScreenView::UpdateUberNitroState(float uberNitroAmount) {
    SetFill(parts_.UberNitroRayFill, uberNitroAmount);
    // The speeds are indexed by circle below, so a list whose length no longer matches, as after
    // SetParts with other circles, is rebuilt first.
    if (uberNitroCirclesSpeed_.size() != parts_.UberNitroCircles.size()) ShuffleCircleSpeeds();
    const float dt = Engine::Time::deltaTime();
    for (std::size_t i = 0; i < parts_.UberNitroCircles.size(); ++i) {
        Engine::Image* circle = parts_.UberNitroCircles[i].get();
        if (circle == nullptr) continue;
        Engine::Transform* t = circle->transform();
        // The turn is added to the circle's current rotation and scaled by frame time: at 90
        // degrees per second, a 0.02 s frame turns it 1.8 degrees.
        t->SetLocalRotation(t->localRotation() *
                            Engine::Quaternion::Euler(Engine::Vector3(0, 0, dt * uberNitroCirclesSpeed_[i])));
    }
}

void GameHUDScreenView::CheckShowAIDistance(float meters) {
    // Written as a negated comparison so that NaN hides the panel as well; a lead of exactly 7
    // also hides it.
    if (!(meters > kAIDistanceMin)) {
        SetActive(parts_.AIDistanceRoot, false);
        return;
    }
    // The speed falls linearly with the lead: just above 7 m it is close to 10, at 32 m it is 5.5,
    // and from 57 m the clamp holds it at 1.
    const float blinkSpeed = Engine::Mathf::Lerp(
        1.0f, 10.0f, Engine::Mathf::Clamp01(1.0f - (meters - kAIDistanceMin) / kAIDistanceBlinkRange));
    // Phase is accumulated rather than computed from the clock, so a change of speed doesn't make
    // the arrow's alpha jump. The sine below repeats every 2 units: speed 10 gives five blinks a
    // second, speed 1 one blink in two seconds.
    arrowTimer_ += blinkSpeed * Engine::Time::deltaTime();
    SetActive(parts_.AIDistanceRoot, true);
    if (Engine::Image* arrow = parts_.ImageAIDistanceArrow.get())
        arrow->SetColor(arrow->color().WithAlpha((std::sin(arrowTimer_ * Engine::Mathf::PI) + 1.0f) * 0.5f));
    const auto rounded = static_cast<long long>(Engine::RoundHalfToEven(meters));
    SetText(parts_.TextAIDistance,
            FillTermFormat(GlobalConstants::Text_InGameHUD_DistanceFormat(), std::to_string(rounded)));
}

void GameHUDScreenView::HideAIDistance() {
    SetActive(parts_.AIDistanceRoot, false);
}

// The cost is written even when it can't be paid; only the retry button's enabled state tells the
// two cases apart.
void GameHUDScreenView::Pause(bool canPayRetry, int fuelCost) {
    SetActive(parts_.PausePanelRoot, true);
    SetActive(parts_.ButtonPause, false);
    if (ControlInput* retry = parts_.ButtonPauseRetry.get()) retry->SetEnabled(canPayRetry);
    SetText(parts_.TextFuelRetryCost, "X" + std::to_string(fuelCost));
}

void GameHUDScreenView::Unpause() {
    SetActive(parts_.PausePanelRoot, false);
    SetActive(parts_.ButtonPause, true);
}

void GameHUDScreenView::SetUberNitroActive(bool active) {
    // Conversion animations stop on both entering and leaving the mode, since neither state should
    // inherit them from the drift before.
    for (const auto& looper : parts_.NitroConversionFX)
        StopAndHide(looper);
    if (!active) {
        StopAndHide(parts_.NitroConversionSparkImageLooper);
        for (const auto& looper : parts_.NitroBarLoadImageLoopers)
            StopAndHide(looper);
        SetActive(parts_.RootTopUIUberNitro, false);
        SetActive(parts_.RootTopUI, true);
        return;
    }
    SetActive(parts_.RootTopUIUberNitro, true);
    SetActive(parts_.RootTopUI, false);
    // Corners start 0.02 s apart in list order, so the third begins after 0.04 s.
    for (std::size_t i = 0; i < parts_.UberStartCorners.size(); ++i) {
        if (ImageLooper* corner = parts_.UberStartCorners[i].get())
            corner->ActivateAndStartAnimationDelayed(0.02f * static_cast<float>(i), true);
    }
}

void GameHUDScreenView::ResetNitroAndCombo() {
    SetText(parts_.TextCombo, std::string());
    SetFill(parts_.ImageProgressNitro, 0.0f);
}

void GameHUDScreenView::ChangeCombo(int oldValue, int newValue, float newNitroValue) {
    TweenManager* tweens = TweenManager::Instance();
    Engine::Text* combo = parts_.TextCombo.get();
    Engine::Image* nitro = parts_.ImageProgressNitro.get();
    // The pop from triple to normal size plays only on a real change. An earlier curve is stopped
    // first so that two don't drive the same scale.
    if (tweens != nullptr && combo != nullptr && oldValue != newValue) {
        tweens->TryStopScaleCurve(combo);
        tweens->NewScaleCurve(combo, Engine::Vector3(3, 3, 3), Engine::Vector3(1, 1, 1), 0.2f,
                              Easing::EaseOutQuad);
    }
    if (tweens != nullptr && nitro != nullptr) {
        tweens->TryStopFillCurve(nitro);
        tweens->NewFillCurve(nitro, nitro->fillAmount(), newNitroValue, 0.3f, Easing::EaseOutQuad);
    }

    // The spark travels with the bar's edge, over the same 0.3 s and easing as the fill curve.
    // With a bar 200 wide going from 0.5 to 0.8, it moves from x 100 to 160.
    const float w = NitroBarWidth();
    const Engine::Vector3 from(w * Fill(parts_.ImageProgressNitro), 0, 0);
    const Engine::Vector3 to(w * newNitroValue, 0, 0);
    // An unchanged combo counts as not risen and takes the fail spark below.
    const bool rose = newValue > oldValue;
    Engine::Image* spark = rose ? parts_.NitroConversionSparkImage.get() : parts_.NitroFailSparkImage.get();
    if (spark != nullptr) {
        if (rose) Whiten(spark);
        if (tweens != nullptr) {
            tweens->TryStopPositionCurve(spark);
            tweens->NewPositionCurve(spark, from, to, 0.3f, Easing::EaseOutQuad);
        }
        // A rising spark is mirrored horizontally; UpdateNitro sets the same image back to normal
        // scale when a conversion starts.
        spark->transform()->SetLocalScale(rose ? Engine::Vector3(-1, 1, 1) : Engine::Vector3(1, 1, 1));
    }
    if (rose) {
        for (std::size_t i = 0; i < parts_.NitroBarLoadImageLoopers.size(); ++i) {
            if (ImageLooper* load = parts_.NitroBarLoadImageLoopers[i].get())
                load->ActivateAndStartAnimationDelayed(0.1f * static_cast<float>(i), true);
        }
        if (ImageLooper* looper = parts_.NitroConversionSparkImageLooper.get())
            looper->ActivateAndStartAnimation(true);
    } else if (ImageLooper* looper = parts_.NitroFailSparkImageLooper.get()) {
        looper->ActivateAndStartAnimation(true);
    }

    if (newValue != 0) {
        SetActive(parts_.TextComboName, true);
        SetText(parts_.TextCombo, "x" + std::to_string(newValue));
    } else {
        SetActive(parts_.TextComboName, false);
        SetText(parts_.TextCombo, std::string());
    }
    // Shown only when an existing combo is lost; a change from 0 to 0 leaves it alone.
    if (oldValue > 0 && newValue == 0) SetActive(parts_.ImageNitroDissapear, true);

    const Engine::Graphic* uberPanel = parts_.RootTopUIUberNitro.get();
    const std::size_t flashes = parts_.UberNitroComboFX.size();
    // Flashes need a positive combo and the uber panel switched on. The count check also guards
    // the modulo below against division by zero.
    if (newValue > 0 && uberPanel != nullptr && uberPanel->gameObject()->activeSelf() && flashes > 0) {
        // The index is wrapped before use, so it stays valid if the list has become shorter. Three
        // flashes play in the order 0, 1, 2, 0.
        const auto index = static_cast<std::size_t>(uberNitroComboFXIndex_) % flashes;
        SetActive(parts_.UberNitroComboFX[index], true);
        uberNitroComboFXIndex_ = static_cast<int>((index + 1) % flashes);
    }
}

void GameHUDScreenView::FailEffect() {
    TweenManager* tweens = TweenManager::Instance();
    for (const auto& corner : parts_.FailCorners) {
        Engine::Image* image = corner.get();
        if (image == nullptr) continue;
        image->gameObject()->SetActive(true);
        if (tweens == nullptr) continue;
        // A second failure within the half second restarts the fade from full alpha instead of
        // running beside the first.
        tweens->TryStopColorCurve(image);
        tweens->NewColorCurveAlpha(image, 1.0f, 0.0f, 0.5f, Easing::Linear, 0.0f,
                                   TweenManager::LoopMode::None, TweenManager::kDefaultLoopedDuration, true,
                                   true);
    }
    for (std::size_t j = 0; j < parts_.FailCornersRays.size(); ++j) {
        if (ImageLooper* rays = parts_.FailCornersRays[j].get())
            rays->ActivateAndStartAnimationDelayed(0.05f * static_cast<float>(j), true);
    }
}

void GameHUDScreenView::UpdateNitro(float newNitroValue, float newUberNitroValue, bool isStart,
                                    bool /*isContinue*/, bool /*isFinish*/) {
    // Read before the fills are written at the end: the difference between old and new uber values
    // decides which branch runs. Equal values let the running animations finish their loop, a rise
    // plays the conversion, and a fall changes only the fills.
    const float uberFill = Fill(parts_.ImageProgressUberNitro);
    if (Engine::Mathf::Approximately(newUberNitroValue, uberFill)) {
        for (const auto& looper : parts_.NitroConversionFX) {
            if (ImageLooper* l = looper.get()) l->DeactivateOnNextAnimationLoop(true);
        }
        if (ImageLooper* spark = parts_.NitroConversionSparkImageLooper.get())
            spark->DeactivateOnNextAnimationLoop(true);
    } else if (newUberNitroValue > uberFill) {
        SetActive(parts_.ChargeUberNitroFX, true);
        Engine::Image* spark = parts_.NitroConversionSparkImage.get();
        // The loopers start once, on the drift's first call; later calls with a rising value only
        // move the spark.
        if (isStart) {
            // The smaller of the two lengths bounds the loop, so animations beyond the sixth have
            // no delay and are not started here.
            const std::size_t count = std::min(parts_.NitroConversionFX.size(), std::size(kConversionDelays));
            for (std::size_t i = 0; i < count; ++i) {
                if (ImageLooper* l = parts_.NitroConversionFX[i].get())
                    l->ActivateAndStartAnimationDelayed(kConversionDelays[i], false);
            }
            Whiten(spark);
            if (ImageLooper* looper = parts_.NitroConversionSparkImageLooper.get())
                looper->ActivateAndStartAnimation(false);
            if (spark != nullptr) spark->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
        }
        // Placed from the nitro fill still on screen, as the new value is written just below.
        SetAnchoredPosition(spark, Engine::Vector2(NitroBarWidth() * Fill(parts_.ImageProgressNitro), 0));
    }
    SetFill(parts_.ImageProgressNitro, newNitroValue);
    SetFill(parts_.ImageProgressUberNitro, newUberNitroValue);
    SetFill(parts_.UberNitroRayFill, newUberNitroValue);
}

void GameHUDScreenView::ShowUI(bool show) {
    SetActive(parts_.RootTopUIUberNitro, show);
    SetActive(parts_.RootTopUI, show);
    SetActive(parts_.RootConstantUI, show);
}

std::string GameHUDScreenView::FormatTime(float timeSeconds) {
    // Negative times and NaN both become zero, so the parts below are never negative.
    const float t = timeSeconds > 0.0f ? timeSeconds : 0.0f;
    const auto whole = static_cast<long long>(t);
    const long long minutes = whole / 60;
    const long long seconds = whole - 60 * minutes;
    // The remainder is rounded down to whole milliseconds. Minutes aren't folded into hours:
    // 3725.5 s gives 62 minutes, 5 seconds and 500 milliseconds, shown as 62:05:500.
    const auto milliseconds = static_cast<long long>(
        std::floor((t - 60.0f * static_cast<float>(minutes) - static_cast<float>(seconds)) * 1000.0f));
    return Engine::Format("{0:00}:{1:00}:{2:000}", minutes, seconds, milliseconds);
}

}  // namespace Game::Screens
