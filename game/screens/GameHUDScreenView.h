#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/ui/ScreenView.h"

namespace Engine {
class Canvas;
class GameObject;
class Graphic;
class Image;
class Text;
class Transform;
}  // namespace Engine

namespace TessaroPlatform::UI {
class ControlInput;
class ImageLooper;
}  // namespace TessaroPlatform::UI

namespace Game::Screens {

// The race HUD's view: the time and speed, the progress bars of both cars, the nitro and uber-nitro bars with
// the combo counter, the lead over the opponent, the touch panel under everything, the pause button and menu,
// and the short effects of combos, failed presses and uber nitro. Its parts are laid out by the HUD scene's
// builder; the controller drives it.
class GameHUDScreenView : public TessaroPlatform::UI::ScreenView {
  public:
    using ControlInput = TessaroPlatform::UI::ControlInput;
    using ImageLooper = TessaroPlatform::UI::ImageLooper;

    // Every part the scene's builder hands the view, by its role.
    struct Parts {
        Engine::Ref<Engine::Canvas> Canvas;
        // Anchors of the in-race text effects.
        Engine::Ref<Engine::Transform> InGameTextPositionTop;
        Engine::Ref<Engine::Transform> InGameTextPositionCombo;
        Engine::Ref<Engine::Transform> InGameTextPositionDrift;
        // The full-screen touch panel, under every other control.
        Engine::Ref<ControlInput> TouchPanel;
        Engine::Ref<ControlInput> ButtonPause;
        Engine::Ref<Engine::GameObject> PausePanelRoot;
        Engine::Ref<ControlInput> ButtonPauseResume;
        Engine::Ref<ControlInput> ButtonPauseRetry;
        Engine::Ref<ControlInput> ButtonPauseExit;
        Engine::Ref<Engine::Text> TextFuelRetryCost;
        // Corner flashes and ray animations of a failed press.
        std::vector<Engine::Ref<Engine::Image>> FailCorners;
        std::vector<Engine::Ref<ImageLooper>> FailCornersRays;
        Engine::Ref<Engine::GameObject> ProgressBars;
        Engine::Ref<Engine::Image> AIProgressBar;
        Engine::Ref<Engine::Image> UserProgressBar;
        // The top panel of uber-nitro mode, with its ray, combo flashes and rotating circles.
        Engine::Ref<Engine::Graphic> RootTopUIUberNitro;
        Engine::Ref<Engine::Image> UberNitroRayFill;
        std::vector<Engine::Ref<Engine::Graphic>> UberNitroComboFX;
        std::vector<Engine::Ref<Engine::Image>> UberNitroCircles;
        // At least six: nitro converting into uber nitro.
        std::vector<Engine::Ref<ImageLooper>> NitroConversionFX;
        Engine::Ref<ImageLooper> NitroConversionSparkImageLooper;
        Engine::Ref<Engine::Image> NitroConversionSparkImage;
        Engine::Ref<ImageLooper> NitroFailSparkImageLooper;
        Engine::Ref<Engine::Image> NitroFailSparkImage;
        std::vector<Engine::Ref<ImageLooper>> UberStartCorners;
        std::vector<Engine::Ref<ImageLooper>> NitroBarLoadImageLoopers;
        // The top panel outside uber-nitro mode.
        Engine::Ref<Engine::Graphic> RootTopUI;
        Engine::Ref<Engine::Image> ImageProgressNitro;
        Engine::Ref<Engine::Image> ImageProgressUberNitro;
        Engine::Ref<Engine::Image> ImageIconUberNitro;
        Engine::Ref<Engine::Graphic> ChargeUberNitroFX;
        Engine::Ref<Engine::Text> TextCombo;
        Engine::Ref<Engine::GameObject> TextComboName;
        Engine::Ref<Engine::Text> TextTime;
        Engine::Ref<Engine::Text> TextSpeed;
        Engine::Ref<Engine::GameObject> ImageNitroDissapear;
        // The panel shown throughout the race.
        Engine::Ref<Engine::Graphic> RootConstantUI;
        Engine::Ref<Engine::GameObject> AIDistanceRoot;
        Engine::Ref<Engine::Text> TextAIDistance;
        Engine::Ref<Engine::Image> ImageAIDistanceArrow;
    };

    static constexpr float kUberCircleMaxSpeed = 90.0f;
    // The lead panel shows from this lead on; its arrow blinks fastest there and slowest from 50 m further.
    static constexpr float kAIDistanceMin = 7.0f;
    static constexpr float kAIDistanceBlinkRange = 50.0f;

    const Parts& HUDParts() const { return parts_; }
    void SetParts(Parts parts);

    Engine::Canvas* Canvas() const { return parts_.Canvas.get(); }
    Engine::Transform* InGameTextPositionTop() const { return parts_.InGameTextPositionTop.get(); }
    Engine::Transform* InGameTextPositionCombo() const { return parts_.InGameTextPositionCombo.get(); }
    Engine::Transform* InGameTextPositionDrift() const { return parts_.InGameTextPositionDrift.get(); }
    ControlInput* TouchPanel() const { return parts_.TouchPanel.get(); }
    ControlInput* ButtonPause() const { return parts_.ButtonPause.get(); }
    ControlInput* ButtonPauseResume() const { return parts_.ButtonPauseResume.get(); }
    ControlInput* ButtonPauseRetry() const { return parts_.ButtonPauseRetry.get(); }
    ControlInput* ButtonPauseExit() const { return parts_.ButtonPauseExit.get(); }
    // Run-time state.
    const std::vector<float>& UberNitroCirclesSpeed() const { return uberNitroCirclesSpeed_; }
    int UberNitroComboFXIndex() const { return uberNitroComboFXIndex_; }
    float ArrowTimer() const { return arrowTimer_; }

    // The race's start: effects stopped, bars empty, texts empty, pause menu closed, normal top panel, the
    // uber circles given new speeds, the lead panel hidden.
    void Reset();
    void ActivateProgressBars(bool active);
    void UpdateTimeAndSpeed(float time, float speedKmh);
    // Progress 0 … 100 of each car: its bar is progress × 10 wide.
    void UpdateProgressBars(float aiProgress, float userProgress);
    void UpdateUberNitroState(float uberNitroAmount);
    void CheckShowAIDistance(float meters);
    void HideAIDistance();
    // The pause menu opens: the retry button is enabled when the user can pay `fuelCost`.
    void Pause(bool canPayRetry, int fuelCost);
    void Unpause();
    void SetUberNitroActive(bool active);
    void ResetNitroAndCombo();
    void ChangeCombo(int oldValue, int newValue, float newNitroValue);
    void FailEffect();
    void UpdateNitro(float newNitroValue, float newUberNitroValue, bool isStart, bool isContinue,
                     bool isFinish);
    void ShowUI(bool show);
    // "mm:ss:fff" (the minutes with as many digits as they need).
    static std::string FormatTime(float timeSeconds);

  protected:
    void Start() override;

  private:
    // The uber circles' speeds, one per circle (made on first use too).
    void ShuffleCircleSpeeds();
    float NitroBarWidth() const;

    Parts parts_;
    std::vector<float> uberNitroCirclesSpeed_;
    int uberNitroComboFXIndex_ = 0;
    float arrowTimer_ = 0.0f;
};

}  // namespace Game::Screens
