#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"
#include "framework/core/Singleton.h"
#include "framework/ui/Easing.h"

namespace Engine {
class CanvasGroup;
class Component;
class Graphic;
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace TessaroPlatform::UI {

// Animates properties of UI elements: the anchored position, rotation and scale of a graphic, its colour,
// the fill of an image, the alpha of a canvas group and the content of a text. Every tween advances once per
// frame in unscaled time, so tweens go on while the game is paused or slowed down. A target has at most one
// tween of each kind: a request for a target that already has one of that kind is dropped (the running one
// goes on, nothing is written, the dropped request's callback never runs).
//
// Tweens do not keep their targets alive; a tween whose target is destroyed is dropped without writing or
// calling back.
class TweenManager : public DesignPatterns::Singleton<TweenManager> {
  public:
    using Easing = UI::Easing;
    enum class TransformType {
        Position = 0,
        Rotation = 1,
        Scale = 2,
        Color = 3,
        Fill = 4,
        CanvasGroupAlpha = 5,
        TextContent = 6
    };
    enum class LoopMode { None = 0, Loop = 1, PingPong = 2 };
    using FinishedCallback = std::function<void()>;

    static constexpr float kDefaultLoopedDuration = 100000.0f;

    // One running tween.
    struct CurveEntry {
        Engine::Vector4 start;  // components the kind does not use are 0; for text 0
        Engine::Vector4 end;    // for text 1
        float durationSeconds = 0;
        Easing easing = Easing::Linear;
        double startTime = 0;  // unscaled time of the request plus the delay
        LoopMode loopMode = LoopMode::None;
        float loopedDurationSeconds = kDefaultLoopedDuration;
        bool restoreOriginalValueWhenFinished = false;
        bool disableWhenFinished = false;
        std::string textCurveFormat;
        std::vector<std::any> textCurveArgs;
        FinishedCallback onFinishedCallback;
    };

    // Requests: each returns true when the tween was registered, false when it was dropped (the target
    // already has a tween of that kind, or is null). With a delay of exactly 0 the start value is written at
    // once.
    bool NewPositionCurve(Engine::Graphic* graphic, Engine::Vector3 start, Engine::Vector3 end,
                          float durationSeconds, Easing easing, float delaySeconds = 0,
                          LoopMode loopMode = LoopMode::None,
                          float loopedDurationSeconds = kDefaultLoopedDuration,
                          bool restoreOriginalPosWhenFinished = false, bool disableWhenFinished = false,
                          FinishedCallback onFinishedCallback = nullptr);
    bool NewRotationCurve(Engine::Graphic* graphic, Engine::Vector3 start, Engine::Vector3 end,
                          float durationSeconds, Easing easing, float delaySeconds = 0,
                          LoopMode loopMode = LoopMode::None,
                          float loopedDurationSeconds = kDefaultLoopedDuration,
                          bool restoreOriginalRotWhenFinished = false, bool disableWhenFinished = false,
                          FinishedCallback onFinishedCallback = nullptr);
    bool NewScaleCurve(Engine::Graphic* graphic, Engine::Vector3 start, Engine::Vector3 end,
                       float durationSeconds, Easing easing, float delaySeconds = 0,
                       LoopMode loopMode = LoopMode::None,
                       float loopedDurationSeconds = kDefaultLoopedDuration,
                       bool restoreOriginalScaleWhenFinished = false, bool disableWhenFinished = false,
                       FinishedCallback onFinishedCallback = nullptr);
    bool NewColorCurve(Engine::Graphic* graphic, Engine::Color start, Engine::Color end,
                       float durationSeconds, Easing easing, float delaySeconds = 0,
                       LoopMode loopMode = LoopMode::None,
                       float loopedDurationSeconds = kDefaultLoopedDuration,
                       bool restoreOriginalColorWhenFinished = false, bool disableWhenFinished = false,
                       FinishedCallback onFinishedCallback = nullptr);
    // A colour tween that keeps the graphic's current red, green and blue and moves the alpha.
    bool NewColorCurveAlpha(Engine::Graphic* graphic, float start, float end, float durationSeconds,
                            Easing easing, float delaySeconds = 0, LoopMode loopMode = LoopMode::None,
                            float loopedDurationSeconds = kDefaultLoopedDuration,
                            bool restoreAlphaWhenFinished = false, bool disableWhenFinished = false,
                            FinishedCallback onFinishedCallback = nullptr);
    // Fades the alpha between its current value and 0, 2 x blinksPerSecond passes a second, for
    // durationSeconds.
    bool NewColorCurveBlink(Engine::Graphic* graphic, float blinksPerSecond, float durationSeconds,
                            float delaySeconds = 0, bool restoreAlphaWhenFinished = true,
                            bool disableWhenFinished = false, FinishedCallback onFinishedCallback = nullptr);
    bool NewFillCurve(Engine::Image* image, float start, float end, float durationSeconds, Easing easing,
                      float delaySeconds = 0, LoopMode loopMode = LoopMode::None,
                      float loopedDurationSeconds = kDefaultLoopedDuration,
                      bool restoreOriginalFillWhenFinished = false, bool disableWhenFinished = false,
                      FinishedCallback onFinishedCallback = nullptr);
    bool NewCanvasGroupAlphaCurve(Engine::CanvasGroup* canvasGroup, float start, float end,
                                  float durationSeconds, Easing easing, float delaySeconds = 0,
                                  LoopMode loopMode = LoopMode::None,
                                  float loopedDurationSeconds = kDefaultLoopedDuration,
                                  bool restoreOriginalAlphaWhenFinished = false,
                                  bool disableWhenFinished = false,
                                  FinishedCallback onFinishedCallback = nullptr);
    // The text shows EvaluateText(progress, format, args) with the progress going from 0 to 1.
    bool NewTextContentCurve(Engine::Text* text, float durationSeconds, Easing easing, float delaySeconds,
                             LoopMode loopMode, float loopedDurationSeconds,
                             bool restoreOriginalTextWhenFinished, bool disableWhenFinished,
                             FinishedCallback onFinishedCallback, std::string format,
                             std::vector<std::any> args);

    bool HasPositionCurve(const Engine::Graphic* graphic) const;
    bool HasRotationCurve(const Engine::Graphic* graphic) const;
    bool HasScaleCurve(const Engine::Graphic* graphic) const;
    bool HasColorCurve(const Engine::Graphic* graphic) const;
    bool HasFillCurve(const Engine::Image* image) const;
    bool HasCanvasGroupAlphaCurve(const Engine::CanvasGroup* canvasGroup) const;
    bool HasTextContentCurve(const Engine::Text* textComponent) const;

    // Finish the target's tween of that kind now (end value, then start value with restore, deactivation,
    // removal, callback); nothing when it has none. The Try forms behave the same.
    void StopPositionCurve(const Engine::Graphic* graphic);
    void StopRotationCurve(const Engine::Graphic* graphic);
    void StopScaleCurve(const Engine::Graphic* graphic);
    void StopColorCurve(const Engine::Graphic* graphic);
    void StopFillCurve(const Engine::Image* image);
    void StopCanvasGroupAlphaCurve(const Engine::CanvasGroup* canvasGroup);
    void StopTextContentCurve(const Engine::Text* textComponent);
    void TryStopPositionCurve(const Engine::Graphic* graphic) { StopPositionCurve(graphic); }
    void TryStopRotationCurve(const Engine::Graphic* graphic) { StopRotationCurve(graphic); }
    void TryStopScaleCurve(const Engine::Graphic* graphic) { StopScaleCurve(graphic); }
    void TryStopColorCurve(const Engine::Graphic* graphic) { StopColorCurve(graphic); }
    void TryStopFillCurve(const Engine::Image* image) { StopFillCurve(image); }
    void TryStopCanvasGroupAlphaCurve(const Engine::CanvasGroup* canvasGroup) {
        StopCanvasGroupAlphaCurve(canvasGroup);
    }
    void TryStopTextContentCurve(const Engine::Text* textComponent) { StopTextContentCurve(textComponent); }

    // True while any tween (waiting or running) is registered.
    bool HasTweensActive() const;
    // Finishes every tween except the rotation ones, kind by kind (position, scale, colour, fill,
    // canvas-group alpha, text). Each kind's tweens are taken when its turn comes, so a callback's new tween
    // keeps running only when its kind was already walked.
    void StopAll();
    // Number of registered tweens of a kind.
    std::size_t Count(TransformType kind) const;

    // The text of a text tween at t. The arguments are start values followed by as many end values (a last
    // unpaired one is ignored); each pair gives one value by the start value's type: int (interpolated and
    // rounded half to even), float (interpolated), text (a word typed in letter by letter, with a cycling
    // letter at the typing position); any other type, or an end of another type, gives an empty value. The
    // values fill the format's indexed placeholders.
    static std::string EvaluateText(float t, const std::string& format, const std::vector<std::any>& args);
    // The easing evaluation: start + (end - start) * f(t); the zero vector for an easing outside the curves.
    static Engine::Vector4 GetPositionCurve(const Engine::Vector4& start, const Engine::Vector4& end, float t,
                                            Easing easing) {
        return EaseVector(start, end, t, easing);
    }

  protected:
    void Update() override;

  private:
    static constexpr int kKinds = 7;

    struct Slot {
        int key = 0;  // the target's instance id
        Engine::Ref<Engine::Component> target;
        Engine::RectTransform* rect = nullptr;  // position tweens: the target's rectangle (lives as long)
        std::uint64_t serial = 0;
        bool live = false;
        CurveEntry entry;
    };
    // One kind's tweens in the order they were registered. Removal marks a slot; slots are compacted between
    // frame walks, so the order is kept.
    struct Table {
        std::vector<Slot> slots;
        // (key, slot) sorted by key: a flat table keeps its capacity, so steady requests do not allocate.
        std::vector<std::pair<int, std::size_t>> index;
        std::size_t deadSlots = 0;
        const Slot* Find(int key) const;
        Slot* Find(int key);
        void Index(int key, std::size_t slot);
        void Remove(int key);
        void Compact();
        std::size_t Live() const { return slots.size() - deadSlots; }
    };

    bool Request(TransformType kind, Engine::Component* target, CurveEntry entry, float delaySeconds);
    bool Has(TransformType kind, const Engine::Component* target) const;
    void Finish(TransformType kind, const Engine::Component* target);
    void FinishKey(TransformType kind, int key, std::uint64_t serial);
    static void Write(TransformType kind, Engine::Component* target, Engine::RectTransform* rect,
                      const CurveEntry& entry, const Engine::Vector4& value);
    Table& TableOf(TransformType kind) { return tables_[static_cast<int>(kind)]; }
    const Table& TableOf(TransformType kind) const { return tables_[static_cast<int>(kind)]; }

    std::array<Table, kKinds> tables_;
    std::uint64_t nextSerial_ = 0;
    // Reused by the frame walk.
    struct Noted {
        int key;
        std::uint64_t serial;
    };
    std::array<std::vector<Noted>, kKinds> expired_;
};

}  // namespace TessaroPlatform::UI
