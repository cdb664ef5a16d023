#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace TessaroPlatform::UI {

// Loops a sequence of sprites on the image of its object (by setting the override sprite) at a fixed rate,
// started and stopped from code. Hidden (image disabled) until started. At most one frame step per frame:
// the time beyond a step is dropped.
class ImageLooper : public Engine::Behaviour {
  public:
    // Editor settings.
    void SetFrames(const std::vector<Engine::Sprite*>& frames);
    const std::vector<Engine::Ref<Engine::Sprite>>& Frames() const { return frames_; }
    void SetFps(int fps) { fps_ = fps; }
    int Fps() const { return fps_; }
    void SetFrameStart(int frameStart) { frameStart_ = frameStart; }
    int FrameStart() const { return frameStart_; }
    void SetUseRealTimeTimer(bool value) { useRealTimeTimer_ = value; }
    bool UseRealTimeTimer() const { return useRealTimeTimer_; }

    // Shows the start frame and plays; with playOnce it stops when the loop comes back to the start frame.
    void ActivateAndStartAnimation(bool playOnce = false);
    // Starts after `delay` seconds of game time; ignored while the object is inactive. Several may be
    // pending.
    void ActivateAndStartAnimationDelayed(float delay, bool playOnce = false);
    // Stops when the loop next returns to the start frame; with cancelInvoke, pending delayed starts are
    // cancelled first.
    void DeactivateOnNextAnimationLoop(bool cancelInvoke = true);
    // Stops now and hides the image.
    void StopAnimationAndDeactivate();

    bool IsPlaying() const { return isPlaying_; }
    int FrameIndex() const { return frameIndex_; }
    bool StopRequested() const { return stopAnimationOnNextLoop_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    Engine::Routine StartAfter(float delay, bool playOnce);
    // Shows the frame at the index; an index outside the sequence shows nothing new.
    void ShowFrame(int index);

    std::vector<Engine::Ref<Engine::Sprite>> frames_;
    int fps_ = 0;
    int frameStart_ = 0;
    bool useRealTimeTimer_ = false;
    Engine::Ref<Engine::Image> image_;
    float timer_ = 0.0f;
    int frameIndex_ = 0;
    bool isPlaying_ = false;
    bool stopAnimationOnNextLoop_ = false;
};

// Plays its sequence once every time it is enabled, then deactivates its object.
class ImageAnimOnce : public Engine::Behaviour {
  public:
    void SetFrames(const std::vector<Engine::Sprite*>& frames);
    const std::vector<Engine::Ref<Engine::Sprite>>& Frames() const { return frames_; }
    void SetFps(int fps) { fps_ = fps; }
    int Fps() const { return fps_; }
    void SetUseRealTimeTimer(bool value) { useRealTimeTimer_ = value; }
    bool UseRealTimeTimer() const { return useRealTimeTimer_; }

    int FrameIndex() const { return frameIndex_; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    std::vector<Engine::Ref<Engine::Sprite>> frames_;
    int fps_ = 0;
    bool useRealTimeTimer_ = false;
    Engine::Ref<Engine::Image> image_;
    float timer_ = 0.0f;
    int frameIndex_ = 0;
};

}  // namespace TessaroPlatform::UI
