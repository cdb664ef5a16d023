/*
 * Animates an image by replacing its override sprite from Update, at most one step per call.
 * ImageLooper is driven by flags: a start resets timer and index and sets the playing flag, while
 * a requested stop waits until the index comes round to the start frame. ImageAnimOnce needs no
 * start call, since enabling it rewinds the sequence and running past the last frame deactivates
 * its object. Both tolerate a missing image: the index still advances, but nothing is shown.
 */
#include "framework/ui/ImageAnimators.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace TessaroPlatform::UI {

namespace {

std::vector<Engine::Ref<Engine::Sprite>> ToRefs(const std::vector<Engine::Sprite*>& frames) {
    return {frames.begin(), frames.end()};
}

float FrameTime(bool realTime) {
    return realTime ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
}

bool InRange(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

}  // namespace

// --- ImageLooper
// --------------------------------------------------------------------------------------------

void ImageLooper::SetFrames(const std::vector<Engine::Sprite*>& frames) {
    frames_ = ToRefs(frames);
}

void ImageLooper::Awake() {
    image_ = GetComponent<Engine::Image>();
    if (Engine::Image* image = image_.get()) image->SetEnabled(false);
}

void ImageLooper::ShowFrame(int index) {
    Engine::Image* image = image_.get();
    if (image == nullptr || !InRange(index, frames_.size())) return;
    image->SetOverrideSprite(frames_[static_cast<std::size_t>(index)].get());
}

void ImageLooper::ActivateAndStartAnimation(bool playOnce) {
    timer_ = 0.0f;
    frameIndex_ = frameStart_;
    if (Engine::Image* image = image_.get()) image->SetEnabled(true);
    ShowFrame(frameIndex_);
    stopAnimationOnNextLoop_ = playOnce;
    isPlaying_ = true;
}

Engine::Routine ImageLooper::StartAfter(float delay, bool playOnce) {
    co_await Engine::WaitForSeconds(delay);
    ActivateAndStartAnimation(playOnce);
}

void ImageLooper::ActivateAndStartAnimationDelayed(float delay, bool playOnce) {
    if (!gameObject()->activeInHierarchy()) return;
    StartRoutine(StartAfter(delay, playOnce));
}

// Cancelling comes before the request because a delayed start that fires later overwrites the stop
// flag with its own playOnce value and would restart the animation.
void ImageLooper::DeactivateOnNextAnimationLoop(bool cancelInvoke) {
    // The delayed starts are this component's only routines.
    if (cancelInvoke) StopAllRoutines();
    stopAnimationOnNextLoop_ = true;
}

void ImageLooper::StopAnimationAndDeactivate() {
    isPlaying_ = false;
    if (Engine::Image* image = image_.get()) image->SetEnabled(false);
    stopAnimationOnNextLoop_ = false;
}

void ImageLooper::Update() {
    if (!isPlaying_) return;
    timer_ += FrameTime(useRealTimeTimer_);
    // The rate test comes first, so the default rate of 0 never divides and holds the current
    // frame. At 10 fps a step is due once the timer passes 0.1 s; a 0.35 s frame still gives one
    // step.
    if (fps_ > 0 && timer_ > 1.0f / static_cast<float>(fps_) && !frames_.empty()) {
        timer_ = 0.0f;
        const int count = static_cast<int>(frames_.size());
        // A start frame outside the sequence wraps into it on the first step.
        frameIndex_ = ((frameIndex_ + 1) % count + count) % count;
        // With 4 frames and start frame 1 the index runs 2, 3, 0, 1, so a play-once run ends on
        // its fourth step.
        if (frameIndex_ == frameStart_ && stopAnimationOnNextLoop_) {
            stopAnimationOnNextLoop_ = false;
            StopAnimationAndDeactivate();
        }
    }
    ShowFrame(frameIndex_);
}

// --- ImageAnimOnce
// ------------------------------------------------------------------------------------------

void ImageAnimOnce::SetFrames(const std::vector<Engine::Sprite*>& frames) {
    frames_ = ToRefs(frames);
}

void ImageAnimOnce::OnEnable() {
    timer_ = 0.0f;
    frameIndex_ = 0;
    image_ = GetComponent<Engine::Image>();
    if (Engine::Image* image = image_.get(); image != nullptr && !frames_.empty())
        image->SetOverrideSprite(frames_.front().get());
}

void ImageAnimOnce::Update() {
    if (frames_.empty()) return;
    timer_ += FrameTime(useRealTimeTimer_);
    if (fps_ > 0 && timer_ > 1.0f / static_cast<float>(fps_)) {
        timer_ = 0.0f;
        // Three frames give indices 0, 1, 2; the third step reaches 3 and deactivates the object,
        // so the last frame also gets its full display time.
        ++frameIndex_;
        if (InRange(frameIndex_, frames_.size())) {
            if (Engine::Image* image = image_.get())
                image->SetOverrideSprite(frames_[static_cast<std::size_t>(frameIndex_)].get());
        } else {
            gameObject()->SetActive(false);
        }
    }
}

}  // namespace TessaroPlatform::UI
