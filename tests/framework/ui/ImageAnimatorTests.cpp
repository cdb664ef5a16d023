/*
 * Drives two sprite-sequence components through a world that the tests tick by hand, and compares
 * the sprite an Image shows with the expected frame number. The fixture owns six sprites and the
 * world; MakeLooper sets up a looper and leaves its Image in a shared field, which the next call
 * overwrites, so a test with several loopers copies the pointer first. A test then starts the
 * animation, passes chosen time steps to Frame and reads the result through Shown.
 */
#include "framework/ui/ImageAnimators.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;
using TessaroPlatform::UI::ImageAnimOnce;
using TessaroPlatform::UI::ImageLooper;

namespace {

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        for (int i = 0; i < 6; ++i)
            sprites.push_back(std::make_unique<Sprite>("frame" + std::to_string(i)));
    }

    std::vector<Sprite*> Sprites(int n) const {
        std::vector<Sprite*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(sprites[static_cast<std::size_t>(i)].get());
        return out;
    }
    // Index of the sprite an image shows, or -1.
    int Shown(const Image* shownBy) const {
        // Compares addresses, so a null override and a sprite the fixture does not own both give
        // -1.
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            if (shownBy->overrideSprite() == sprites[i].get()) return static_cast<int>(i);
        }
        return -1;
    }
    ImageLooper* MakeLooper(int frames, int fps, int frameStart) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Looper");
        image = go->AddComponent<Image>();
        auto* looper = go->AddComponent<ImageLooper>();
        looper->SetFrames(Sprites(frames));
        looper->SetFps(fps);
        looper->SetFrameStart(frameStart);
        return looper;
    }
    void Frame(float dt) { world.Tick(dt); }

    // Declared before world and so destroyed after it: Images in the world point at these sprites
    // until the end. The unique_ptr keeps each address fixed while the vector grows.
    std::vector<std::unique_ptr<Sprite>> sprites;
    World world{std::make_unique<ManualRealClock>()};
    Image* image = nullptr;
};

TEST_F(AnimatorTest, ALooperIsHiddenUntilStartedAndPlayOnceStopsAtItsStartFrame) {
    ImageLooper* looper = MakeLooper(6, 10, 2);
    EXPECT_FALSE(image->enabled());
    looper->ActivateAndStartAnimation(true);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(Shown(image), 2);
    std::vector<int> shown;
    // At 10 fps a step is due after 0.1 s, so each 0.125 s tick makes one: from 2 to 3, 4, 5, then
    // round to 0 and 1.
    for (int i = 0; i < 5; ++i) {
        Frame(0.125f);
        shown.push_back(Shown(image));
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 4, 5, 0, 1}));
    EXPECT_TRUE(looper->IsPlaying());
    Frame(0.125f);  // the step back to frame 2 stops it
    EXPECT_FALSE(looper->IsPlaying());
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(Shown(image), 2) << "the stopped looper keeps its start frame";
    EXPECT_FALSE(looper->StopRequested());
    Frame(0.125f);
    EXPECT_EQ(Shown(image), 2);
}

TEST_F(AnimatorTest, ALoopingLooperGoesRoundUntilAskedToStop) {
    ImageLooper* looper = MakeLooper(3, 10, 0);
    looper->ActivateAndStartAnimation();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        Frame(0.125f);
        shown.push_back(Shown(image));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
    // Asked for at frame 1 but honoured on reaching start frame 0: the first tick moves to 2 and
    // still plays, the second wraps to 0 and stops.
    looper->DeactivateOnNextAnimationLoop();
    Frame(0.125f);
    EXPECT_TRUE(looper->IsPlaying());
    Frame(0.125f);
    EXPECT_FALSE(looper->IsPlaying());
    EXPECT_EQ(Shown(image), 0);
}

TEST_F(AnimatorTest, AtMostOneStepPerFrameAndTheExcessIsDropped) {
    ImageLooper* looper = MakeLooper(6, 10, 0);
    looper->ActivateAndStartAnimation();
    std::vector<int> shown;
    // Three ticks of 0.04 s are needed to pass the 0.1 s period. If the extra 0.02 s were carried
    // over, the second step would come at the fifth frame (0.2 s) instead of the sixth.
    for (int i = 0; i < 9; ++i) {
        Frame(0.04f);
        shown.push_back(Shown(image));
    }
    // Every third frame (0.12 s), not every 2.5 frames.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
    Frame(0.3f);  // a long frame is still one step
    EXPECT_EQ(Shown(image), 4);
}

TEST_F(AnimatorTest, ZeroFpsShowsTheStartFrameAndNeverSteps) {
    ImageLooper* looper = MakeLooper(6, 0, 3);
    looper->ActivateAndStartAnimation();
    for (int i = 0; i < 5; ++i)
        Frame(0.25f);
    EXPECT_EQ(Shown(image), 3);
    EXPECT_TRUE(looper->IsPlaying());
}

TEST_F(AnimatorTest, GameTimeLoopersSlowDownAndRealTimeOnesDoNot) {
    ImageLooper* game = MakeLooper(6, 4, 0);
    Image* gameImage = image;
    ImageLooper* real = MakeLooper(6, 4, 0);
    real->SetUseRealTimeTimer(true);
    game->ActivateAndStartAnimation();
    real->ActivateAndStartAnimation();
    // At 4 fps a step takes 0.25 s. Each tick now adds 0.03 s of game time: eight give 0.24 s and
    // no step, the ninth gives 0.27 s and the first one. The real-time looper steps on each tick,
    // and 8 mod 6 = 2.
    Time::SetTimeScale(0.1f);
    for (int i = 0; i < 8; ++i)
        Frame(0.3f);  // 0.24 s of game time
    EXPECT_EQ(Shown(gameImage), 0);
    EXPECT_EQ(Shown(image), 2) << "8 frames of 0.3 s: a step every frame, round twice and on to 2";
    Frame(0.3f);
    EXPECT_EQ(Shown(gameImage), 1);
}

TEST_F(AnimatorTest, DelayedStartsWaitInGameTimeAndCanBeCancelledOrKept) {
    ImageLooper* looper = MakeLooper(4, 10, 1);
    looper->ActivateAndStartAnimationDelayed(0.5f, true);  // due at 0.5 s
    Frame(0.25f);
    EXPECT_FALSE(looper->IsPlaying());
    // A stop request without cancelling keeps the pending starts; each start's playOnce replaces the request.
    looper->DeactivateOnNextAnimationLoop(false);
    ASSERT_TRUE(looper->StopRequested());
    looper->ActivateAndStartAnimationDelayed(0.5f, false);  // due at 0.75 s
    // At 0.5 s the first start runs with playOnce true, which leaves a stop requested. At 0.75 s
    // the second runs with false, which clears it and goes back to frame 1.
    Frame(0.25f);
    EXPECT_TRUE(looper->IsPlaying());
    EXPECT_TRUE(looper->StopRequested());
    EXPECT_EQ(Shown(image), 1);
    Frame(0.25f);
    EXPECT_FALSE(looper->StopRequested());
    EXPECT_EQ(Shown(image), 1) << "started over at its start frame";

    looper->StopAnimationAndDeactivate();
    EXPECT_FALSE(looper->StopRequested());
    looper->ActivateAndStartAnimationDelayed(0.25f);
    looper->ActivateAndStartAnimationDelayed(0.5f);
    looper->DeactivateOnNextAnimationLoop();  // cancels both
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    EXPECT_FALSE(looper->IsPlaying());
}

TEST_F(AnimatorTest, AnInactiveLooperIgnoresDelayedStarts) {
    ImageLooper* looper = MakeLooper(4, 10, 0);
    looper->gameObject()->SetActive(false);
    LogCapture log;
    looper->ActivateAndStartAnimationDelayed(0.25f);
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
    // Active again before the 0.25 s are up, so a start that had been stored would still run. It
    // was dropped when it was asked for, without a warning.
    looper->gameObject()->SetActive(true);
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    EXPECT_FALSE(looper->IsPlaying());
}

TEST_F(AnimatorTest, EmptyOrShortSequencesNeverIndexOutOfRange) {
    ImageLooper* empty = MakeLooper(0, 10, 0);
    Image* emptyImage = image;
    // With no frames there is no step back to the start frame, so even a play-once looper keeps
    // playing, enabled but without a sprite.
    empty->ActivateAndStartAnimation(true);
    EXPECT_TRUE(emptyImage->enabled());
    for (int i = 0; i < 3; ++i)
        Frame(0.25f);
    EXPECT_EQ(emptyImage->overrideSprite(), nullptr);
    EXPECT_TRUE(empty->IsPlaying());

    ImageLooper* past = MakeLooper(3, 10, 7);
    past->ActivateAndStartAnimation();
    EXPECT_EQ(image->overrideSprite(), nullptr) << "no frame 7 to show";
    Frame(0.25f);
    EXPECT_EQ(Shown(image), 2) << "(7 + 1) mod 3";

    ImageLooper* negative = MakeLooper(3, 10, -1);
    negative->ActivateAndStartAnimation();
    Frame(0.25f);
    EXPECT_EQ(Shown(image), 0);
}

TEST_F(AnimatorTest, AnimOncePlaysOnEachActivationThenHidesItsObject) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Once");
    // Inactive during setup because activation starts the animation: frames and speed must be in
    // place by then.
    go->SetActive(false);
    image = go->AddComponent<Image>();
    auto* once = go->AddComponent<ImageAnimOnce>();
    once->SetFrames(Sprites(3));
    once->SetFps(10);
    go->SetActive(true);
    EXPECT_EQ(Shown(image), 0);
    Frame(0.125f);
    EXPECT_EQ(Shown(image), 1);
    Frame(0.125f);
    EXPECT_EQ(Shown(image), 2);
    // The step past the last frame, 2, deactivates the whole object instead of wrapping to 0.
    Frame(0.125f);
    EXPECT_FALSE(go->activeSelf());

    go->SetActive(true);
    EXPECT_EQ(Shown(image), 0) << "replays from the first frame";
    EXPECT_EQ(once->FrameIndex(), 0);
    Frame(0.125f);
    EXPECT_EQ(Shown(image), 1);
}

TEST_F(AnimatorTest, AnimOnceWithoutFramesDoesNothing) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Once");
    image = go->AddComponent<Image>();
    auto* once = go->AddComponent<ImageAnimOnce>();
    once->SetFps(10);
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(image->overrideSprite(), nullptr);
}

}  // namespace
