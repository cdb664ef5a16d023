/*
 * Drives a World frame by frame over a manual clock and checks what TweenManager writes to UI
 * components. The fixture supplies one manager, one image and one text; a test registers curves on
 * them, advances time with Frame, then compares the property, the Has and Count queries and the
 * callbacks with numbers worked out by hand. The middle tests look at the bookkeeping: dropped
 * requests, finishing order, restarts from callbacks, destroyed targets. The last two call the
 * static EvaluateText directly and need neither fixture nor World.
 */
#include "framework/ui/TweenManager.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;
using TessaroPlatform::UI::Easing;
using TessaroPlatform::UI::TweenManager;
using Loop = TweenManager::LoopMode;

namespace {

// Frames of 0.25 s of unscaled time: every tween time below is exact in binary.
class TweenTest : public ::testing::Test {
  protected:
    // The world member is initialised before this body runs, so it already exists when the objects
    // are created. Image and Text sit on objects made with a RectTransform, which Position reads.
    TweenTest() {
        tweens = GameObject::Create("Tweens")->AddComponent<TweenManager>();
        image = GameObject::CreateWith<RectTransform>("Image")->AddComponent<Image>();
        text = GameObject::CreateWith<RectTransform>("Text")->AddComponent<Text>();
    }

    // Time moves by dt per call, so a test's clock is the sum of its Frame calls: four default
    // calls make 1 s.
    void Frame(float dt = 0.25f) { world.Tick(dt); }
    // Reads x and y alone, so the z values given to position curves are not compared in these
    // tests.
    Vector2 Position() const { return image->rectTransform()->anchoredPosition(); }

    World world{std::make_unique<ManualRealClock>()};
    TweenManager* tweens = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
};

TEST_F(TweenTest, IsTheRunsSingleton) {
    EXPECT_EQ(TweenManager::Instance(), tweens);
}

TEST_F(TweenTest, ANoneTweenRunsItsPassAndFinishesOnTheFirstFrameAfterIt) {
    int finished = 0;
    Vector2 atCallback;
    // The 100000 fills the place of the looped duration. With Loop::None it does not prolong the
    // tween, which ends after its own 1 s.
    ASSERT_TRUE(tweens->NewPositionCurve(image, Vector3(0, 0, 5), Vector3(100, 200, 9), 1.0f,
                                         Easing::EaseInQuad, 0, Loop::None, 100000, false, false, [&] {
                                             ++finished;
                                             atCallback = Position();
                                         }));
    EXPECT_EQ(Position(), Vector2(0, 0)) << "a request without delay writes its start value at once";
    EXPECT_TRUE(tweens->HasPositionCurve(image));
    EXPECT_TRUE(tweens->HasTweensActive());

    // u is the elapsed share of the 1 s pass: 0.25 gives 100 x 0.0625 = 6.25, 0.5 gives 25 and
    // 0.75 gives 56.25. The y end value is 200, hence twice x in each frame.
    const float expected[] = {6.25f, 25.0f, 56.25f};  // 100 * u^2
    for (float x : expected) {
        Frame();
        EXPECT_EQ(Position().x, x);
        EXPECT_EQ(Position().y, 2 * x);
        EXPECT_EQ(finished, 0);
    }
    Frame();  // 1 s: expired, finished with the end value
    EXPECT_EQ(Position(), Vector2(100, 200));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(atCallback, Vector2(100, 200)) << "the callback runs after the value is written";
    EXPECT_FALSE(tweens->HasPositionCurve(image));
    EXPECT_FALSE(tweens->HasTweensActive());
    // One more frame after the end shows that the finished tween does not call back again.
    Frame();
    EXPECT_EQ(finished, 1);
}

// The two flags after the looped duration are restore, then disable. Finishing applies both before
// the callback runs, so the callback already sees scale 1 and an inactive object.
TEST_F(TweenTest, RestoreWritesTheStartValueAndDisableDeactivatesTheObject) {
    // Needed because the expectations inside the callback would check nothing, and the test would
    // still pass, if the callback did not run.
    bool called = false;
    tweens->NewScaleCurve(image, Vector3(1, 1, 1), Vector3(2, 3, 4), 0.5f, Easing::Linear, 0, Loop::None,
                          100000, true, true, [&] {
                              called = true;
                              EXPECT_EQ(image->transform()->localScale(), Vector3(1, 1, 1));
                              EXPECT_FALSE(image->gameObject()->activeSelf());
                          });
    Frame();
    // Halfway through 0.5 s each axis has covered half its own distance: 1 to 2 gives 1.5, 1 to 3
    // gives 2, 1 to 4 gives 2.5.
    EXPECT_EQ(image->transform()->localScale(), Vector3(1.5f, 2, 2.5f));
    Frame();
    EXPECT_TRUE(called);
    EXPECT_EQ(image->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(image->gameObject()->activeSelf());
}

TEST_F(TweenTest, ADelayedTweenKeepsTheOldValueUntilTheFirstFrameAfterTheDelay) {
    // A value that is neither the start nor the end of the curve, so an early write of either
    // would show up.
    image->rectTransform()->SetAnchoredPosition(Vector2(7, 7));
    tweens->NewPositionCurve(image, Vector3(0, 0, 0), Vector3(100, 0, 0), 1.0f, Easing::Linear, 0.5f);
    EXPECT_EQ(Position(), Vector2(7, 7));
    Frame();
    Frame();  // 0.5 s: not yet after the start time
    EXPECT_EQ(Position(), Vector2(7, 7));
    // At 0.75 s the tween is 0.25 s past its delay, so x is 100 x 0.25 = 25. The 1 s pass is
    // counted from the end of the delay, not from the request. The start time itself still belongs
    // to the delay, whereas a tween finishes in the very frame that reaches its end time.
    Frame();
    EXPECT_EQ(Position(), Vector2(25, 0));
    EXPECT_TRUE(tweens->HasPositionCurve(image));
}

TEST_F(TweenTest, LoopRestartsEachPassUntilTheLoopedDurationEnds) {
    int finished = 0;
    tweens->NewFillCurve(image, 0.0f, 1.0f, 1.0f, Easing::Linear, 0, Loop::Loop, 2.0f, false, false,
                         [&] { ++finished; });
    // Passes last 1 s and the looped duration is 2 s. The fourth frame lands exactly on the end of
    // the first pass and shows 0, the start of the next one, not 1.
    const float expected[] = {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f};
    for (float f : expected) {
        Frame();
        EXPECT_EQ(image->fillAmount(), f);
    }
    EXPECT_EQ(finished, 0);
    // The end of the looped duration also falls on a pass boundary, but here finishing takes over
    // and writes the end value 1 instead of wrapping to 0.
    Frame();  // 2 s
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(TweenTest, PingPongGoesThereAndBack) {
    auto* group = image->gameObject()->AddComponent<CanvasGroup>();
    // 0.25 s is the time for one direction, so there and back takes 0.5 s and the looped duration
    // of 1 s holds two round trips.
    tweens->NewCanvasGroupAlphaCurve(group, 0.0f, 1.0f, 0.25f, Easing::Linear, 0, Loop::PingPong, 1.0f, true);
    EXPECT_EQ(group->alpha(), 0.0f);
    // Eighths of a second: halfway, end, halfway back, start, ...
    const float expected[] = {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f};
    for (float a : expected) {
        Frame(0.125f);
        EXPECT_EQ(group->alpha(), a);
    }
    Frame(0.125f);  // 1 s: finished, and restored to the start
    EXPECT_FALSE(tweens->HasCanvasGroupAlphaCurve(group));
    EXPECT_EQ(group->alpha(), 0.0f);
}

// Pass lengths of 0 and -1 leave no usable elapsed share: dividing by zero could give NaN or
// infinity. Such a tween holds its end value in both loop modes, also with a bounce easing.
TEST_F(TweenTest, LoopingPassesOfNoLengthShowTheEndValue) {
    auto* group = image->gameObject()->AddComponent<CanvasGroup>();
    tweens->NewFillCurve(image, 0.0f, 0.75f, 0.0f, Easing::Linear, 0, Loop::Loop, 1.0f);
    tweens->NewCanvasGroupAlphaCurve(group, 0.0f, 0.5f, -1.0f, Easing::Linear, 0, Loop::PingPong, 1.0f);
    tweens->NewPositionCurve(image, Vector3(0, 0, 0), Vector3(30, 40, 0), 0.0f, Easing::EaseOutBounce, 0,
                             Loop::PingPong, 1.0f);
    // Three frames reach 0.75 s, short of the looped duration of 1 s, so the values checked come
    // from running tweens and not from the write at the end.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(image->fillAmount(), 0.75f);
        EXPECT_EQ(group->alpha(), 0.5f);
        EXPECT_FALSE(std::isnan(Position().x));
        EXPECT_EQ(Position(), Vector2(30, 40));
    }
}

// One target holds at most one tween of a kind. The request made while the first is running
// returns false, and its start value, duration and callback are discarded; the running tween goes
// on undisturbed.
TEST_F(TweenTest, ASecondRequestOfTheSameKindIsDroppedEntirely) {
    int first = 0;
    int second = 0;
    ASSERT_TRUE(tweens->NewScaleCurve(image, Vector3(0, 0, 0), Vector3(4, 4, 4), 1.0f, Easing::Linear, 0,
                                      Loop::None, 100000, false, false, [&] { ++first; }));
    Frame();
    EXPECT_FALSE(tweens->NewScaleCurve(image, Vector3(9, 9, 9), Vector3(8, 8, 8), 0.25f, Easing::Linear, 0,
                                       Loop::None, 100000, false, false, [&] { ++second; }));
    EXPECT_EQ(image->transform()->localScale(), Vector3(1, 1, 1)) << "the dropped request writes nothing";
    // Another kind on the same graphic runs alongside.
    EXPECT_TRUE(tweens->NewColorCurve(image, Color(1, 0, 0, 1), Color(0, 0, 1, 1), 0.5f, Easing::Linear));
    // Now at 0.5 s: the scale is halfway from 0 to 4. The colour tween was requested at 0.25 s, so
    // it is also halfway, through its own 0.5 s, and gives red 0.5 and blue 0.5.
    Frame();
    EXPECT_EQ(image->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(image->color(), Color(0.5f, 0, 0.5f, 1));
    // Three more frames reach 1.25 s, past the end of the scale tween and well past the 0.25 s the
    // dropped request asked for, so a late callback from it would be counted.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(image->transform()->localScale(), Vector3(4, 4, 4));
}

TEST_F(TweenTest, EveryKindWritesItsProperty) {
    auto* group = image->gameObject()->AddComponent<CanvasGroup>();
    // The alpha curve takes its start and end alpha as arguments but red, green and blue from the
    // image, so these need distinct values to show that they survive.
    image->SetColor(Color(0.25f, 0.5f, 0.75f, 1));
    tweens->NewRotationCurve(image, Vector3(0, 0, 0), Vector3(0, 0, 90), 1.0f, Easing::Linear);
    tweens->NewColorCurveAlpha(image, 1.0f, 0.0f, 1.0f, Easing::Linear);
    tweens->NewFillCurve(image, 1.0f, 0.0f, 1.0f, Easing::Linear);
    tweens->NewCanvasGroupAlphaCurve(group, 0.0f, 1.0f, 1.0f, Easing::Linear);
    // The arguments are a start and end pair for placeholder {0}. Both are ints, so the text shows
    // a rounded whole number: 1250 x 0.5 = 625 after two frames.
    tweens->NewTextContentCurve(text, 1.0f, Easing::Linear, 0, Loop::None, 100000, false, false, nullptr,
                                "{0}", {std::any(0), std::any(1250)});
    EXPECT_EQ(text->text(), "0");
    Frame();
    Frame();
    EXPECT_NEAR(image->transform()->localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_EQ(image->color(), Color(0.25f, 0.5f, 0.75f, 0.5f)) << "the alpha tween keeps red, green and blue";
    EXPECT_EQ(image->fillAmount(), 0.5f);
    EXPECT_EQ(group->alpha(), 0.5f);
    EXPECT_EQ(text->text(), "625");
    Frame();
    Frame();
    EXPECT_EQ(text->text(), "1250");
    EXPECT_FALSE(tweens->HasTweensActive());
}

TEST_F(TweenTest, TweensRunInUnscaledTime) {
    // With a scale of 0 scaled time stands still, so the fill can reach 0.25 after one frame only
    // if the manager counts unscaled time.
    Time::SetTimeScale(0.0f);
    tweens->NewFillCurve(image, 0.0f, 1.0f, 1.0f, Easing::Linear);
    Frame();
    EXPECT_EQ(image->fillAmount(), 0.25f);
}

TEST_F(TweenTest, BlinkFadesToZeroAndBackThenRestoresTheColour) {
    const Color original(0.2f, 0.4f, 0.6f, 0.8f);
    image->SetColor(original);
    int finished = 0;
    // The argument 2.0 gives two blinks a second: alpha reaches 0 after 0.25 s and is back after
    // 0.5 s. The 3.0 is the whole running time in seconds, and the first flag asks for the
    // restore.
    tweens->NewColorCurveBlink(image, 2.0f, 3.0f, 0, true, false, [&] { ++finished; });
    // Frames 1 to 11 stop at 2.75 s, one short of the end. Odd frames hit the faded point and even
    // ones the original alpha, while red stays at 0.2 throughout.
    for (int i = 1; i < 12; ++i) {
        Frame();
        EXPECT_EQ(image->color().a, i % 2 == 1 ? 0.0f : 0.8f) << "frame " << i;
        EXPECT_EQ(image->color().r, 0.2f);
    }
    Frame();  // 3 s
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(image->color(), original);
}

// Many targets of one kind, some stopped or finished in the middle: each remaining target keeps finding its
// own tween through the table's compaction, and a stopped target may take a new one.
TEST_F(TweenTest, EveryTargetKeepsItsOwnTweenWhileOthersOfItsKindComeAndGo) {
    std::vector<Image*> images;
    for (int i = 0; i < 12; ++i)
        images.push_back(GameObject::CreateWith<RectTransform>("Image")->AddComponent<Image>());
    // Registered out of creation order, with durations 0.25 .. 1 s.
    for (int i : {7, 2, 11, 0, 5, 9, 1, 4, 10, 3, 8, 6}) {
        // The remainder of i by 4 picks the duration: 0 gives 0.25 s, 1 gives 0.5 s, 2 gives 0.75
        // s and 3 gives 1 s. Neighbouring entries therefore end in different frames and leave gaps
        // in the middle of the table.
        const float duration = 0.25f * static_cast<float>(1 + i % 4);
        ASSERT_TRUE(tweens->NewColorCurve(images[static_cast<std::size_t>(i)], Color(0, 0, 0, 1),
                                          Color(1, 1, 1, 1), duration, Easing::Linear));
    }
    // Stopping takes the entries out at once, without waiting for a frame: 12 - 2 = 10.
    tweens->StopColorCurve(images[5]);
    tweens->StopColorCurve(images[11]);
    EXPECT_EQ(tweens->Count(TweenManager::TransformType::Color), 10u);
    Frame();
    Frame();  // the 0.25 s and 0.5 s tweens (0, 4, 8 and 1, 9) have finished; the table compacts
    // Of the ten, five have ended, which leaves images 2, 3, 6, 7 and 10. Image 5 would have ended
    // by now too, but it was already stopped.
    EXPECT_EQ(tweens->Count(TweenManager::TransformType::Color), 5u);
    ASSERT_TRUE(tweens->NewColorCurve(images[5], Color(1, 0, 0, 1), Color(0, 0, 1, 1), 1.0f, Easing::Linear));
    for (int i = 0; i < 12; ++i) {
        // Image 5 runs its new tween, image 11 was stopped and stays without one, and otherwise
        // those with 0.75 s or 1 s are still going. A lookup that pointed to a moved entry would
        // fail for some index here.
        const bool running = i == 5 || (i != 11 && i % 4 >= 2);
        EXPECT_EQ(tweens->HasColorCurve(images[static_cast<std::size_t>(i)]), running) << i;
    }
    EXPECT_EQ(images[5]->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(images[3]->color(), Color(0.5f, 0.5f, 0.5f, 1)) << "0.5 s into its 1 s";
    // At 0.75 s the new tween on image 5 is 0.25 s old, so red has gone from 1 to 0.75 and blue
    // from 0 to 0.25.
    Frame();
    EXPECT_EQ(images[5]->color(), Color(0.75f, 0, 0.25f, 1));
    EXPECT_FALSE(tweens->HasColorCurve(images[2])) << "its 0.75 s ended";
    EXPECT_TRUE(tweens->HasColorCurve(images[3]));
}

TEST_F(TweenTest, StopFinishesAtOnceAndACallbackMayStartTheSameKindAgain) {
    int starts = 0;
    tweens->NewPositionCurve(
        image, Vector3(0, 0, 0), Vector3(10, 0, 0), 1.0f, Easing::Linear, 0, Loop::None, 100000, false, false,
        [&] {
            ++starts;
            EXPECT_FALSE(tweens->HasPositionCurve(image)) << "removed before the callback";
            // The old tween has left its table by now, so this request is accepted rather than
            // dropped as a duplicate. It carries no callback of its own, which keeps starts at 1.
            tweens->NewPositionCurve(image, Vector3(50, 0, 0), Vector3(60, 0, 0), 1.0f, Easing::Linear);
        });
    Frame();
    // Stop writes the old end value 10 first and then runs the callback, whose new tween writes 50
    // at once. Reading 50 afterwards shows that nothing of the old tween is written after its
    // callback.
    tweens->StopPositionCurve(image);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Position(), Vector2(50, 0));
    EXPECT_TRUE(tweens->HasPositionCurve(image));
    tweens->TryStopFillCurve(image);  // none: nothing happens
    Frame();
    EXPECT_EQ(Position(), Vector2(52.5f, 0));
}

TEST_F(TweenTest, StopAllFinishesEverythingButRotation) {
    std::vector<std::string> order;
    auto* group = image->gameObject()->AddComponent<CanvasGroup>();
    // The inner lambda copies the name, because the parameter is gone once note returns, but
    // refers to the order list, which outlives the tweens' callbacks in this test.
    auto note = [&order](const std::string& what) { return [&order, what] { order.push_back(what); }; };
    // The curves are registered from text to position, the reverse of the expected finishing
    // order, so the order recorded below must come from the kinds and not from the time of
    // registration.
    tweens->NewTextContentCurve(text, 1, Easing::Linear, 0, Loop::None, 100000, false, false, note("text"),
                                "{0}", {std::any(0), std::any(8)});
    tweens->NewCanvasGroupAlphaCurve(group, 0, 1, 1, Easing::Linear, 0, Loop::None, 100000, false, false,
                                     note("group"));
    tweens->NewFillCurve(image, 0, 1, 1, Easing::Linear, 0, Loop::None, 100000, true, false, note("fill"));
    tweens->NewColorCurve(image, Color(0, 0, 0, 0), Color(1, 1, 1, 1), 1, Easing::Linear, 0, Loop::None,
                          100000, false, false, note("color"));
    tweens->NewScaleCurve(image, Vector3(0, 0, 0), Vector3(2, 2, 2), 1, Easing::Linear, 0, Loop::None, 100000,
                          false, false, note("scale"));
    tweens->NewRotationCurve(image, Vector3(0, 0, 0), Vector3(0, 0, 80), 1, Easing::Linear, 0, Loop::None,
                             100000, false, false, note("rotation"));
    tweens->NewPositionCurve(image, Vector3(0, 0, 0), Vector3(10, 10, 0), 1, Easing::Linear, 0, Loop::None,
                             100000, false, false, note("position"));
    Frame();
    tweens->StopAll();
    EXPECT_EQ(order, (std::vector<std::string>{"position", "scale", "color", "fill", "group", "text"}));
    EXPECT_EQ(Position(), Vector2(10, 10));
    EXPECT_EQ(image->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(image->color(), Color(1, 1, 1, 1));
    // Stopping honours the restore flag: this fill goes back to its start 0, while the others jump
    // to their end values.
    EXPECT_EQ(image->fillAmount(), 0.0f) << "restored";
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(text->text(), "8");
    EXPECT_TRUE(tweens->HasRotationCurve(image));
    EXPECT_TRUE(tweens->HasTweensActive());
    // Rotation was left running with its timing intact: 0.5 s into 1 s gives half of 80 degrees.
    Frame();
    EXPECT_NEAR(image->transform()->localEulerAngles().z, 40.0f, 1e-3f);
}

// A frame works in two steps: first the values of the running tweens are written, then the expired
// ones are finished, position before rotation before fill. A callback can therefore read other
// tweened properties and find them up to date for this frame.
TEST_F(TweenTest, AFrameFinishesKindByKindAfterEveryValueOfTheFrameIsWritten) {
    std::vector<std::string> order;
    std::string textAtFirstCallback;
    // Registered out of kind order; all three expire at 0.5 s while the text tween still runs.
    tweens->NewFillCurve(image, 0, 1, 0.5f, Easing::Linear, 0, Loop::None, 100000, false, false,
                         [&] { order.push_back("fill"); });
    tweens->NewRotationCurve(image, Vector3(0, 0, 0), Vector3(0, 0, 10), 0.5f, Easing::Linear, 0, Loop::None,
                             100000, false, false, [&] { order.push_back("rotation"); });
    tweens->NewPositionCurve(image, Vector3(0, 0, 0), Vector3(1, 1, 0), 0.5f, Easing::Linear, 0, Loop::None,
                             100000, false, false, [&] {
                                 order.push_back("position");
                                 // Position finishes first, so this is the earliest callback of
                                 // the frame. The text is halfway from 0 to 10 and must already
                                 // read 5, not the 3 or 2 of an earlier frame.
                                 textAtFirstCallback = text->text();
                             });
    tweens->NewTextContentCurve(text, 1.0f, Easing::Linear, 0, Loop::None, 100000, false, false, nullptr,
                                "{0}", {std::any(0), std::any(10)});
    Frame();
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"position", "rotation", "fill"}));
    EXPECT_EQ(textAtFirstCallback, "5") << "the text table, walked last, was written before any callback";
}

// The target's object is deactivated after the tween has left its table, so a disable handler that stops
// the same tween does not finish it a second time.
class StopsScaleOnDisable : public Behaviour {
  public:
    // Both pointers are set by the test after AddComponent; until then OnDisable does nothing.
    TweenManager* tweens = nullptr;
    Graphic* graphic = nullptr;

  protected:
    void OnDisable() override {
        // Runs inside the finishing of the scale tween, when its disable flag deactivates the
        // object. The call finds no scale tween any more, so it returns without a second finish.
        if (tweens != nullptr) tweens->StopScaleCurve(graphic);
    }
};

TEST_F(TweenTest, ADisableHandlerStoppingTheFinishingTweenDoesNotFinishItTwice) {
    auto* guard = image->gameObject()->AddComponent<StopsScaleOnDisable>();
    guard->tweens = tweens;
    guard->graphic = image;
    int finished = 0;
    // The disable flag is true, so at 0.5 s the manager itself triggers the guard's OnDisable. Had
    // the entry still been in the table, finished would end up at 2.
    tweens->NewScaleCurve(image, Vector3(1, 1, 1), Vector3(2, 2, 2), 0.5f, Easing::Linear, 0, Loop::None,
                          100000, false, true, [&] { ++finished; });
    Frame();
    Frame();
    EXPECT_FALSE(image->gameObject()->activeSelf());
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, ADestroyedTargetsTweenIsDroppedWithoutItsCallback) {
    int finished = 0;
    tweens->NewFillCurve(image, 0, 1, 0.5f, Easing::Linear, 0, Loop::None, 100000, false, false,
                         [&] { ++finished; });
    Frame();
    // From here on image must not be used. The queries stop reporting the tween at once, before
    // another frame runs.
    DestroyImmediate(image->gameObject());
    EXPECT_FALSE(tweens->HasTweensActive());
    // Two frames take the clock to 0.75 s, past the 0.5 s at which the callback would have been
    // due.
    Frame();
    Frame();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(tweens->Count(TweenManager::TransformType::Fill), 0u);
}

// A null target makes the request return false, and its callback is discarded, not called as if
// the tween had finished. Blink follows the same rule.
TEST_F(TweenTest, ARequestWithoutATargetIsDropped) {
    int finished = 0;
    EXPECT_FALSE(tweens->NewPositionCurve(nullptr, Vector3(0, 0, 0), Vector3(1, 1, 1), 1, Easing::Linear, 0,
                                          Loop::None, 100000, false, false, [&] { ++finished; }));
    EXPECT_FALSE(tweens->NewColorCurveBlink(nullptr, 2, 1));
    EXPECT_FALSE(tweens->HasTweensActive());
    Frame();
    EXPECT_EQ(finished, 0);
}

// --- EvaluateText
// -------------------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    // Eased progress; values outside 0 to 1 are clamped by EvaluateText.
    float t;
    std::string format;
    // Start and end values in pairs: arguments 0 and 1 fill {0}, arguments 2 and 3 fill {1}.
    std::vector<std::any> args;
    std::string expected;
};

TEST(TweenEvaluateText, Cases) {
    using S = std::string;
    // Ints round half to even, so 2.5 becomes 2 and 3.5 becomes 4. Both ends of a pair must be
    // int, float or text alike; doubles or a mixed pair give an empty string. For text the length
    // is interpolated and its last character is the cycling letter: OK at 0.8 gives 2 x 0.8 = 1.6,
    // rounded to two characters, O and then A + 0.6 x 25 = P. From abc to abcdef at 0 the length
    // is 3: ab and a cycling a.
    const TextCase cases[] = {
        {"integers", 0.5f, "{0}", {0, 1250}, "625"},
        {"half to even, down", 0.5f, "{0}", {0, 5}, "2"},
        {"half to even, up", 0.5f, "{0}", {0, 7}, "4"},
        {"t clamped above", 1.5f, "{0}", {0, 10}, "10"},
        {"t clamped below", -0.5f, "{0}", {0, 10}, "0"},
        {"padded integer", 0.05f, "{0:00}", {0, 100}, "05"},
        {"float", 0.25f, "{0:00.000}", {0.0f, 10.0f}, "02.500"},
        {"float shortest", 0.1f, "{0}", {0.0f, 1.0f}, "0.1"},
        {"two pairs", 0.5f, "{0:00}/{1:00}", {0, 0, 10, 20}, "05/10"},
        {"last unpaired argument ignored", 1.0f, "{0}", {0, 10, 99}, "10"},
        {"other types are empty", 1.0f, "[{0}]", {0.0, 1.0}, "[]"},
        {"an end of another type is empty", 1.0f, "[{0}]", {0, 1.0f}, "[]"},
        {"no arguments", 0.5f, "x{0}", {}, "x{0}"},
        // A typed word: one cycling letter while nothing is typed, 'A' + p x 25 with p the position in the
        // step.
        {"typing starts with a cycling letter", 0.0f, "{0}", {S(""), S("OK")}, "A"},
        {"cycling letter mid-step", 0.25f, "{0}", {S(""), S("OK")}, "M"},
        {"first letter typed", 0.8f, "{0}", {S(""), S("OK")}, "OP"},
        {"lower-case cycling letter", 0.8f, "{0}", {S(""), S("ok")}, "op"},
        {"case of the letter being typed", 0.8f, "{0}", {S(""), S("Go")}, "Gp"},
        {"whole word at the end", 1.0f, "{0}", {S(""), S("OK")}, "OK"},
        {"whole word within float tolerance of 1", 0.99999994f, "{0}", {S(""), S("OK")}, "OK"},
        {"from a longer start", 0.0f, "{0}", {S("abc"), S("abcdef")}, "aba"},
        {"empty end text", 0.5f, "<{0}>", {S("abc"), S("")}, "<>"},
        {"C strings count as text", 1.0f, "{0}", {"", "GO"}, "GO"},
    };
    // EXPECT lets the remaining cases run after a failure, and the name tells which one failed.
    for (const TextCase& c : cases)
        EXPECT_EQ(TweenManager::EvaluateText(c.t, c.format, c.args), c.expected) << c.name;
}

TEST(TweenEvaluateText, TypingAWordGoesLetterByLetter) {
    const std::vector<std::any> args{std::string(""), std::string("OK")};
    // k = round(2t): no letter typed up to t = 0.25, the first one from t = 0.75.
    for (float t : {0.0f, 0.2f, 0.4f, 0.7f}) {
        const std::string s = TweenManager::EvaluateText(t, "{0}", args);
        // Asserted before the letters are read, since indexing a shorter string would go out of
        // range. The position within a step stays below 1, so the cycling letter goes no further
        // than A + 24 = Y.
        ASSERT_EQ(s.size(), 1u) << t;
        EXPECT_TRUE(s[0] >= 'A' && s[0] <= 'Y') << t;
    }
    for (float t : {0.76f, 0.9f, 0.99f}) {
        const std::string s = TweenManager::EvaluateText(t, "{0}", args);
        ASSERT_EQ(s.size(), 2u) << t;
        EXPECT_EQ(s[0], 'O') << t;
        EXPECT_TRUE(s[1] >= 'A' && s[1] <= 'Y') << t;
    }
}

}  // namespace
