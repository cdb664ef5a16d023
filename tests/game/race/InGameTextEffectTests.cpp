// The in-race text effects: their three phases in game time with tweens in unscaled time, the release into
// the pool, reuse from it, and an effect whose screen is hidden mid-way (a race ending under it).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/TweenManager.h"
#include "game/race/InGameCursorTextEffect.h"
#include "game/race/InGameTextEffect.h"

namespace {

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using Game::Race::InGameCursorTextEffect;
using Game::Race::InGameTextEffect;
using TessaroPlatform::Instancing::InstanceManager;
using TessaroPlatform::UI::TweenManager;

// Steps a world by hand and checks what the in-race text effects show at chosen moments. The
// fixture makes the pool and the tween manager and registers the templates; Nitro and Word then
// have the effect classes make and start a copy under the anchor. After that the tests tick frames
// and read back text, colour, scale, position and whether the pool holds the copy again. Two
// clocks matter: phases and release follow scaled game time, tweens follow real time, and the two
// agree while the time scale is 1.
constexpr float kFrame = 0.02f;
const Vector3 kA(-400, 0, 0);
const Vector3 kB(-50, 0, 0);
const Vector3 kC(50, 0, 0);
const Vector3 kD(400, 0, 0);

GameObject* Ui(const char* name, Engine::Transform* parent = nullptr) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent);
}

Vector2 At(const Engine::Component* c) {
    return static_cast<const Engine::RectTransform*>(c->transform())->anchoredPosition();
}

// Both templates are registered before an effect is asked for, because a copy is made from the
// template under its name. The other text effect types get none, and the last test relies on that.
class TextEffectTest : public ::testing::Test {
  protected:
    TextEffectTest() {
        instances = GameObject::Create("InstanceManager")->AddComponent<InstanceManager>();
        tweens = GameObject::Create("TweenManager")->AddComponent<TweenManager>();
        screen = Ui("SCR_Test");
        instances->RegisterScene(screen);
        anchor = Ui("Anchor", screen->transform())->transform();
        Engine::Resources::RegisterTemplate(std::string("UI/") + InGameTextEffect::PrefabsNames[0], [] {
            GameObject* root = Ui("Nitro");
            auto* effect = root->AddComponent<InGameTextEffect>();
            effect->SetEffectText(Ui("Text", root->transform())->AddComponent<Engine::Text>());
            effect->SetImageEffect1(Ui("Image1", root->transform())->AddComponent<Engine::Image>());
            effect->SetImageEffect2(Ui("Image2", root->transform())->AddComponent<Engine::Image>());
            // The three durations add up to 1.0 s, and the release times expected in the tests are
            // worked out from that sum plus a word's start delay.
            effect->SetPhase1Duration(0.2f);
            effect->SetPhase2Duration(0.5f);
            effect->SetPhase3Duration(0.3f);
            effect->SetInitialScaleText(Vector3(3, 3, 1));
            effect->SetSlideEffectPositions(kA, kB, kC, kD);
            return root;
        });
        Engine::Resources::RegisterTemplate("UI/InGameCursorTextEffect", [] {
            GameObject* root = Ui("Cursor");
            auto* effect = root->AddComponent<InGameCursorTextEffect>();
            // Here the text sits on the root itself, so scaling the effect's transform scales the
            // text, and the text's anchored position is that of the whole word.
            effect->SetEffectText(root->AddComponent<Engine::Text>());
            effect->SetPhase1Duration(0.2f);
            effect->SetPhase2Duration(0.5f);
            effect->SetPhase3Duration(0.3f);
            effect->SetSlideEffectPositionC(kC);
            effect->SetSlideEffectPositionD(kD);
            return root;
        });
        world.Tick(kFrame);  // the managers' first frames
    }

    InGameTextEffect* Nitro(const std::string& text = "UBER NITRO!") {
        GameObject* copy =
            InGameTextEffect::CreateAndStartEffect(InGameTextEffect::EffectType::NITRO, screen, anchor, text);
        return copy ? copy->GetComponent<InGameTextEffect>() : nullptr;
    }
    InGameCursorTextEffect* Word(float delay, bool alignRight = false) {
        GameObject* copy = InGameCursorTextEffect::CreateAndStartEffect(
            screen, anchor, "Great!", alignRight, delay, Engine::Color(0.2f, 1, 0.4f, 1));
        return copy ? copy->GetComponent<InGameCursorTextEffect>() : nullptr;
    }
    // Frames of kFrame until `seconds` of game time have passed (a hair more, so a call due then has run).
    void Run(float seconds) {
        // One tick adds kFrame times the time scale to game time: 0.22 s takes 11 ticks at scale
        // 1, 0.7 s takes 350 at scale 0.1. Rounding keeps a quotient such as 10.9999 from losing a
        // frame.
        const auto frames = std::lround(seconds / (kFrame * Engine::Time::timeScale()));
        for (long i = 0; i < frames; ++i)
            world.Tick(kFrame);
    }
    bool Released(const Engine::Component* effect) const {
        // Asks the pool rather than the active flag, since an effect under a hidden screen is out
        // of sight without having been released.
        return instances->IsReleased(effect->gameObject());
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    InstanceManager* instances = nullptr;
    TweenManager* tweens = nullptr;
    GameObject* screen = nullptr;
    Engine::Transform* anchor = nullptr;
};

TEST_F(TextEffectTest, ATextEffectRunsItsThreePhasesAndIsReleasedAfterTheirSum) {
    InGameTextEffect* effect = Nitro();
    ASSERT_NE(effect, nullptr);
    Engine::Text* text = effect->EffectText();
    Engine::Image* image1 = effect->ImageEffect1();
    Engine::Image* image2 = effect->ImageEffect2();
    EXPECT_EQ(effect->transform()->parent(), anchor);
    EXPECT_EQ(text->text(), "UBER NITRO!");
    // Phase 1 starts at once: the start values are written before the first frame.
    EXPECT_EQ(text->transform()->localScale(), Vector3(3, 3, 1));
    EXPECT_FLOAT_EQ(text->color().a, 0.0f);
    EXPECT_EQ(At(image1), Vector2(kA.x, kA.y));
    EXPECT_EQ(At(image2), Vector2(kD.x, kD.y));

    Run(0.22f);  // phase 1 over, phase 2 started: the images move on linearly towards C and B
    EXPECT_EQ(text->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(text->color().a, 1.0f);
    EXPECT_TRUE(tweens->HasPositionCurve(image1));
    Run(0.5f);  // phase 3 started: all fade out
    // Image 1 runs A, B, C, D and image 2 the same points backwards, so at 0.72 s, just after
    // phase 2's end at 0.7 s, they have swapped sides around the centre.
    EXPECT_NEAR(At(image1).x, kC.x, 1.0f);
    EXPECT_NEAR(At(image2).x, kB.x, 1.0f);
    EXPECT_TRUE(tweens->HasColorCurve(text));
    Run(0.24f);
    EXPECT_FALSE(Released(effect));
    Run(0.06f);  // past 1.0 s of game time after the start
    EXPECT_TRUE(Released(effect));
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_NEAR(At(image1).x, kD.x, 1.0f);
    EXPECT_NEAR(At(image2).x, kA.x, 1.0f);
}

TEST_F(TextEffectTest, ACursorWordStaysFlatForItsDelayAndIsReleasedAfterDelayPlusPhases) {
    InGameCursorTextEffect* word = Word(0.2f, true);
    ASSERT_NE(word, nullptr);
    Engine::Text* text = word->EffectText();
    EXPECT_EQ(text->text(), "Great!");
    EXPECT_EQ(text->alignment(), Engine::TextAnchor::MiddleRight);
    EXPECT_FLOAT_EQ(text->color().g, 1.0f);
    // Nine frames end at 0.18 s, inside the 0.2 s delay. The later checks fall at 0.28 s in phase
    // 1, at 1.18 s before the release due at 0.2 + 1.0 s, and at 1.22 s after it.
    Run(0.18f);
    EXPECT_EQ(word->transform()->localScale(), Vector3(1, 0, 1));
    Run(0.1f);  // phase 1 opens it up
    EXPECT_GT(word->transform()->localScale().y, 0.0f);
    Run(0.9f);
    EXPECT_FALSE(Released(word));
    Run(0.04f);
    EXPECT_TRUE(Released(word));
    EXPECT_NEAR(At(text).y, kD.y, 1.0f);
    EXPECT_NEAR(text->color().a, 0.0f, 1e-3f);

    InGameCursorTextEffect* left = Word(0.0f, false);
    EXPECT_EQ(left, word) << "the released copy is handed out again";
    // The copy still carries right alignment from its last run, so the start has to write the
    // alignment in both cases.
    EXPECT_EQ(left->EffectText()->alignment(), Engine::TextAnchor::MiddleLeft);
    // It starts from the anchor again, not from where its last run ended.
    EXPECT_EQ(At(left->EffectText()), Vector2());
}

TEST_F(TextEffectTest, ACursorWordHandedOutAgainEarlyDropsTheEarlierRunsCalls) {
    InGameCursorTextEffect* word = Word(0.0f);
    Run(0.5f);
    // Releasing by hand at 0.5 s comes before the first run's later calls are due; if they
    // survived, they would release the copy at 1.0 s in the middle of its second run.
    instances->Release(word->gameObject());
    InGameCursorTextEffect* again = Word(0.4f);
    ASSERT_EQ(again, word);
    // The first run's release was due at 1.0 s; the new one's is at 0.5 + 0.4 + 1.0 s.
    Run(0.64f);
    // The clock stands at 1.14 s: past the old release at 1.0 s and past the new phase 1, which
    // runs from 0.9 to 1.1 s.
    EXPECT_FALSE(Released(again));
    EXPECT_EQ(again->transform()->localScale().y, 1.0f) << "phase 1 of the new run has opened it";
    Run(0.7f);
    EXPECT_FALSE(Released(again));
    Run(0.1f);
    EXPECT_TRUE(Released(again));
}

TEST_F(TextEffectTest, InSlowMotionThePhasesComeTenTimesLaterWhileEachPhasesTweensKeepTheirLength) {
    Engine::Time::SetTimeScale(0.1f);
    InGameTextEffect* effect = Nitro();
    Engine::Image* image1 = effect->ImageEffect1();
    // 0.2 s of real time: phase 1's tweens are done, phase 2 is 1.8 s of real time away.
    for (int i = 0; i < 11; ++i)
        world.Tick(kFrame);
    EXPECT_EQ(effect->EffectText()->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(At(image1), Vector2(kB.x, kB.y));
    EXPECT_FALSE(tweens->HasPositionCurve(image1));
    Run(0.7f);
    // 11 ticks plus 350 give 0.722 s of game time. Phase 3 began 0.022 s earlier, which is 0.22 s
    // of real time, so its 0.3 s fade is still running.
    EXPECT_TRUE(tweens->HasColorCurve(effect->EffectText())) << "phase 3 at 0.7 s of game time";
    Run(0.32f);
    EXPECT_TRUE(Released(effect));
    // The 0.02 is the fixture's own frame, run before the time scale was lowered.
    EXPECT_NEAR(Engine::Time::time(), 0.02f + 1.04f, 0.01f);
}

TEST_F(TextEffectTest, AnEffectCaughtByTheEndOfTheRaceIsStillReleasedAndComesBackClean) {
    InGameTextEffect* effect = Nitro();
    Run(0.4f);
    // The race ends: the HUD is hidden with the effect under it.
    screen->SetActive(false);
    Run(0.64f);
    EXPECT_TRUE(Released(effect)) << "its calls went on while it was hidden";
    screen->SetActive(true);
    InGameTextEffect* next = Nitro("YOU WON!");
    ASSERT_EQ(next, effect);
    // A released copy is inactive, so the reuse must switch it on again as well as rewrite the
    // text, alpha and positions the last run left behind.
    EXPECT_TRUE(next->gameObject()->activeSelf());
    EXPECT_EQ(next->EffectText()->text(), "YOU WON!");
    EXPECT_FLOAT_EQ(next->EffectText()->color().a, 0.0f);
    EXPECT_EQ(At(next->ImageEffect1()), Vector2(kA.x, kA.y));
    Run(0.2f);
    EXPECT_FLOAT_EQ(next->EffectText()->color().a, 1.0f);
}

TEST_F(TextEffectTest, AnEffectWithoutATemplateOrAnUnknownTypeIsNotMade) {
    EXPECT_EQ(InGameTextEffect::CreateAndStartEffect(InGameTextEffect::EffectType::COMBO, screen, anchor, ""),
              nullptr);
    EXPECT_EQ(InGameTextEffect::CreateAndStartEffect(static_cast<InGameTextEffect::EffectType>(7), screen,
                                                     anchor, ""),
              nullptr);
}

}  // namespace
