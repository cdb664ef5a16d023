// The pattern cursor: its judged thickness, the drift texts, grades and colours it shows for its own player's
// race events, the floating words, the uber-nitro particle colour and the retry's reset.
#include "game/race/PatternCursorBehaviour.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CreationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/TweenManager.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalConstants.h"
#include "tests/game/race/PatternTestSupport.h"

namespace {

using Engine::Color;
using Game::Race::PatternCursorBehaviour;
using Game::Testing::FakeRace;

// Raises race events by hand on a fake race and checks what a player's pattern cursor makes of
// them. The fixture sets the grade limits and creates the tween manager and the race; Cursor then
// builds a full cursor and ticks one frame, in which it starts listening, so events raised earlier
// would be lost on it. Drift and Zone send the reports of a lane. Results are read from the
// cursor's texts, colours and tweens, while floating words are recorded in the fake race's list.
// The grade, a number from 0 to 4, picks its colour from kGrades.
const std::vector<Color> kGrades{{1, 0, 0, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
const Color kNormal(0.5f, 0.9f, 1.0f, 1.0f);
const Color kUber(1.0f, 0.3f, 0.9f, 1.0f);

class PatternCursor : public ::testing::Test {
  protected:
    PatternCursor() {
        Game::Managers::DocumentManager::Create();
        Game::Documents::GlobalParameters& gp = Game::Managers::DocumentManager::GlobalParameters();
        // With these limits grade 2 starts around 40 percent, grade 3 around 75 and grade 4 around
        // 90, while grade 1 already comes at 10 percent.
        gp.DriftResultPercentOK = 40.0f;
        gp.DriftResultPercentGreat = 75.0f;
        gp.DriftResultPercentAwesome = 90.0f;
        // The grade words as their terms, whatever the language.
        Game::GlobalConstants::SetTermResolver([](std::string_view term) { return std::string(term); });
        tweens =
            Engine::GameObject::Create("TweenManager")->AddComponent<TessaroPlatform::UI::TweenManager>();
        // The race has to exist before a cursor's first frame, since the cursor subscribes to its
        // events there.
        race = Engine::GameObject::Create("RaceManager")->AddComponent<FakeRace>();
    }
    // The resolver is static and outlives the fixture, so it is cleared here, or later tests in
    // the same process would get terms instead of words.
    ~PatternCursor() override { Game::GlobalConstants::SetTermResolver({}); }

    // A cursor of `player` as the race makes one from its template (built whole before its creation steps
    // run), after its first frame.
    PatternCursorBehaviour* Cursor(int player = 0) {
        // Held in an optional so that the batch can be ended in the middle of the function, by the
        // reset below, once the references are set.
        std::optional<Engine::CreationBatch> batch(std::in_place);
        Engine::GameObject* root = Engine::GameObject::Create("Cursor");
        auto* cursor = root->AddComponent<PatternCursorBehaviour>();
        Engine::GameObject* quad = Engine::GameObject::Create("Quad", root->transform());
        // The bar's y scale of 0.8 is the thickness the cursor reports until one is set; x differs
        // from it so that a change to the wrong axis shows.
        quad->transform()->SetLocalScale(Engine::Vector3(2.0f, 0.8f, 1.0f));
        cursor->SetQuad(quad);
        std::vector<Engine::ParticleSystem*> particles;
        for (const char* name : {"DriftLeft", "DriftRight"})
            particles.push_back(
                Engine::GameObject::Create(name, root->transform())->AddComponent<Engine::ParticleSystem>());
        cursor->SetParticlesDrift(particles);
        cursor->SetColorDriftNormalParticles(kNormal);
        cursor->SetColorDriftUberParticles(kUber);
        cursor->SetColorsDrift(kGrades);
        Engine::GameObject* canvas =
            Engine::GameObject::CreateWith<Engine::RectTransform>("Canvas", root->transform());
        auto text = [&](const char* name) {
            auto* t = Engine::GameObject::CreateWith<Engine::RectTransform>(name, canvas->transform())
                          ->AddComponent<Engine::Text>();
            // Old text on purpose: the cursor must clear it, which a label empty from the
            // beginning could not prove.
            t->SetText("stale");
            return t;
        };
        cursor->SetTextDriftLeft(text("Left"));
        cursor->SetTextDriftRight(text("Right"));
        cursor->SetTextDriftLeftFinal(text("LeftFinal"));
        cursor->SetTextDriftRightFinal(text("RightFinal"));
        cursor->SetTextDriftLeftFinalResultPosition(
            Engine::GameObject::CreateWith<Engine::RectTransform>("LeftResult", canvas->transform())
                ->transform());
        cursor->SetTextDriftRightFinalResultPosition(
            Engine::GameObject::CreateWith<Engine::RectTransform>("RightResult", canvas->transform())
                ->transform());
        batch.reset();
        cursor->SetPlayerIndex(player);
        world.Tick(1.0f / 60.0f);
        return cursor;
    }

    // Player 0 counts as the user here. The angle comes from the fake race, so a test sets
    // userDriftAngle before calling.
    void Drift(int player, float percent) {
        race->OnDrift.Raise(player, player == 0, false, true, false, 100.0f, race->userDriftAngle, percent,
                            0.5f, 0.0f);
    }
    // The flag for being inside the lane is derived: Zone(0, false, false) reports the middle, and
    // a start or a finish turns it off.
    void Zone(int player, bool start, bool finish) {
        race->OnHoverDriftZone.Raise(player, player == 0, 0.5f, 0, 3, start, !start && !finish, finish);
    }
    static bool Shown(const Engine::Text* text) { return text->gameObject()->activeSelf(); }

    Engine::Testing::ScopedDataDirs dirs;
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    TessaroPlatform::UI::TweenManager* tweens = nullptr;
    FakeRace* race = nullptr;
};

TEST_F(PatternCursor, ThicknessReadsTheBarUntilSetAndSettingItSizesTheBar) {
    PatternCursorBehaviour* cursor = Cursor();
    EXPECT_FLOAT_EQ(cursor->Thickness(), 0.8f);
    cursor->SetThickness(1.75f);
    EXPECT_FLOAT_EQ(cursor->Thickness(), 1.75f);
    EXPECT_FLOAT_EQ(cursor->Quad()->transform()->localScale().y, 1.75f);
    EXPECT_FLOAT_EQ(cursor->Quad()->transform()->localScale().x, 2.0f);
    cursor->SetThickness(0.0f);  // 0 is a thickness too
    EXPECT_FLOAT_EQ(cursor->Thickness(), 0.0f);
}

TEST_F(PatternCursor, TheTextsStartEmpty) {
    PatternCursorBehaviour* cursor = Cursor();
    for (const Engine::Text* text : {cursor->TextDriftLeft(), cursor->TextDriftRight(),
                                     cursor->TextDriftLeftFinal(), cursor->TextDriftRightFinal()})
        EXPECT_EQ(text->text(), "");
}

TEST_F(PatternCursor, TheGradeStepsUpAtMostOnceAReport) {
    PatternCursorBehaviour* cursor = Cursor();
    Zone(0, true, false);
    // The reports climb one grade at a time: 10 gives 1, 50 is past 40 and gives 2, 90 is past 75
    // and gives 3, 95 gives 4, and 100 stays at 4, the last entry of kGrades.
    const std::vector<std::pair<float, int>> reports{
        {10.0f, 1}, {50.0f, 2}, {90.0f, 3}, {95.0f, 4}, {100.0f, 4}};
    for (const auto& [percent, grade] : reports) {
        Drift(0, percent);
        EXPECT_EQ(cursor->CurrentDriftScore(), grade) << percent;
    }
    EXPECT_EQ(cursor->TextDriftRight()->color(), kGrades[4]);

    // A lane that jumps to 90 percent at once only reaches the first grade then.
    Zone(0, true, false);
    // A new lane drops the grade to 0 and the colour with it; otherwise it would begin with the
    // grade 4 of the lane before.
    EXPECT_EQ(cursor->CurrentDriftScore(), 0);
    EXPECT_EQ(cursor->TextDriftRight()->color(), kGrades[0]);
    // 90 is beyond the limits of 40 and 75, yet one report moves the grade from 0 to 1 and no
    // further.
    Drift(0, 90.0f);
    EXPECT_EQ(cursor->CurrentDriftScore(), 1);
    // A step recolours both texts and pops them.
    EXPECT_EQ(cursor->TextDriftLeft()->color(), kGrades[1]);
    EXPECT_TRUE(tweens->HasScaleCurve(cursor->TextDriftLeft()));
    EXPECT_TRUE(tweens->HasScaleCurve(cursor->TextDriftRight()));
}

TEST_F(PatternCursor, ThePercentageIsTruncatedAndShownOnTheSideOfTheUsersDrift) {
    // Cutting off the fraction keeps 99.9 from reading as a full 100. The cut goes toward zero, so
    // -0.5 shows as 0 without a minus sign.
    EXPECT_EQ(PatternCursorBehaviour::PercentText(99.9f), "99%");
    EXPECT_EQ(PatternCursorBehaviour::PercentText(-0.5f), "0%");
    EXPECT_EQ(PatternCursorBehaviour::PercentText(100.0f), "100%");

    PatternCursorBehaviour* cursor = Cursor();
    Zone(0, true, false);
    Drift(0, 99.9f);  // no angle beyond 10 degrees yet: the right side
    EXPECT_EQ(cursor->TextDriftRight()->text(), "99%");
    EXPECT_EQ(cursor->TextDriftLeft()->text(), "");
    EXPECT_FLOAT_EQ(cursor->CurrentAngle(), 0.0f);

    race->userDriftAngle = -8.0f;  // within 10 degrees: the side stays
    Zone(0, false, false);
    EXPECT_FLOAT_EQ(cursor->CurrentAngle(), 0.0f);
    race->userDriftAngle = -25.0f;
    Zone(0, false, false);
    // An angle of -25 is past 10 degrees and negative, which means left. The 99% on the right has
    // to go, or both sides would show a number.
    Drift(0, 42.0f);
    EXPECT_EQ(cursor->TextDriftLeft()->text(), "42%");
    EXPECT_EQ(cursor->TextDriftRight()->text(), "");
}

TEST_F(PatternCursor, ADriftLaneStartShowsTheTextsAndItsEndPopsTheGradeWordAndTheFinalPercentage) {
    PatternCursorBehaviour* cursor = Cursor();
    Zone(0, true, false);
    EXPECT_TRUE(Shown(cursor->TextDriftLeft()));
    EXPECT_TRUE(Shown(cursor->TextDriftRight()));
    Drift(0, 10.0f);
    Drift(0, 50.0f);  // grade 2
    race->userDriftAngle = 30.0f;
    // The finish uses the side current at that moment: 30 degrees is right, so the word and the
    // final percentage go to the right and the left final text stays empty.
    Zone(0, false, true);
    EXPECT_FALSE(Shown(cursor->TextDriftLeft()));
    EXPECT_FALSE(Shown(cursor->TextDriftRight()));
    ASSERT_EQ(race->words.size(), 1u);
    const FakeRace::Word& word = race->words[0];
    EXPECT_EQ(word.text, "InGame/Game_Great");
    EXPECT_EQ(word.position, cursor->TextDriftRightFinalResultPosition());
    EXPECT_FALSE(word.alignRight);
    EXPECT_FLOAT_EQ(word.startDelay, 0.2f);
    EXPECT_EQ(word.color, kGrades[2]);
    Engine::Text* finalText = cursor->TextDriftRightFinal();
    EXPECT_EQ(finalText->text(), "50%");
    EXPECT_EQ(finalText->color(), kGrades[2]);
    EXPECT_TRUE(tweens->HasScaleCurve(finalText));
    EXPECT_TRUE(tweens->HasColorCurve(finalText));
    EXPECT_EQ(cursor->TextDriftLeftFinal()->text(), "");
}

TEST_F(PatternCursor, AMissWordForTheUsersUntakenTokenOrBrokenCombo) {
    PatternCursorBehaviour* user = Cursor(0);
    // This cursor hears the same events as the user's; the word counts below would come out higher
    // if it added words of its own.
    PatternCursorBehaviour* opponent = Cursor(1);
    race->userDriftAngle = -15.0f;
    // The last two flags decide: a miss needs the token both left behind and untaken. Here it is
    // untaken but not yet left, next it is left but taken, so neither makes a word.
    race->OnHoverNitroToken.Raise(0, true, 2, 5, false, true, false, true);   // still over it
    race->OnHoverNitroToken.Raise(0, true, 2, 5, false, false, true, false);  // left taken
    EXPECT_TRUE(race->words.empty());
    race->OnHoverNitroToken.Raise(0, true, 2, 5, false, false, true, true);  // left untaken
    ASSERT_EQ(race->words.size(), 1u);
    EXPECT_EQ(race->words[0].text, "InGame/Game_Miss");
    EXPECT_EQ(race->words[0].position, user->TextDriftLeftFinalResultPosition());
    EXPECT_TRUE(race->words[0].alignRight);
    EXPECT_FLOAT_EQ(race->words[0].startDelay, 0.0f);
    EXPECT_EQ(race->words[0].color, kGrades[0]);

    race->OnComboChange.Raise(0, true, 3, 4, 0.5f);
    EXPECT_EQ(race->words.size(), 1u);
    race->OnComboChange.Raise(0, true, 4, 0, 0.2f);
    EXPECT_EQ(race->words.size(), 2u);
    // The opponent's misses show on neither cursor.
    race->OnComboChange.Raise(1, false, 2, 0, 0.1f);
    race->OnHoverNitroToken.Raise(1, false, 1, 5, false, false, true, true);
    EXPECT_EQ(race->words.size(), 2u);
    EXPECT_NE(opponent, nullptr);
}

TEST_F(PatternCursor, OnlyItsOwnPlayersEventsChangeIt) {
    PatternCursorBehaviour* cursor = Cursor(1);
    Zone(0, true, false);
    Drift(0, 60.0f);
    race->OnUberNitroStateChange.Raise(0, true, true);
    EXPECT_EQ(cursor->CurrentDriftScore(), 0);
    EXPECT_EQ(cursor->TextDriftRight()->text(), "");
    EXPECT_NE(cursor->ParticlesDrift()[0]->startColor(), kUber);
    // Its own report does count, which shows that the cursor was listening and had ignored the
    // earlier events.
    Drift(1, 60.0f);
    EXPECT_EQ(cursor->CurrentDriftScore(), 1);
}

TEST_F(PatternCursor, UberNitroTintsTheDriftParticlesAndResetRestoresTheirNormalColour) {
    PatternCursorBehaviour* cursor = Cursor();
    cursor->SetDriftParticlesEnabled(true);
    for (Engine::ParticleSystem* p : cursor->ParticlesDrift())
        EXPECT_TRUE(p->emissionEnabled());
    EXPECT_TRUE(cursor->DriftParticlesEnabled());
    race->OnUberNitroStateChange.Raise(0, true, true);
    for (Engine::ParticleSystem* p : cursor->ParticlesDrift())
        EXPECT_EQ(p->startColor(), kUber);
    // Gives the reset a grade, a percentage and visible texts to clear.
    Zone(0, true, false);
    Drift(0, 30.0f);

    // A retry in uber-nitro mode raises no end of that mode: the reset itself brings the normal colour back.
    cursor->Reset();
    for (Engine::ParticleSystem* p : cursor->ParticlesDrift()) {
        EXPECT_EQ(p->startColor(), kNormal);
        EXPECT_FALSE(p->emissionEnabled());
    }
    EXPECT_FALSE(cursor->DriftParticlesEnabled());
    EXPECT_EQ(cursor->CurrentDriftScore(), 0);
    EXPECT_FLOAT_EQ(cursor->CurrentDriftPercent(), 0.0f);
    for (Engine::Text* text : {cursor->TextDriftLeft(), cursor->TextDriftRight()}) {
        EXPECT_EQ(text->text(), "");
        EXPECT_FALSE(Shown(text));
    }
}

TEST_F(PatternCursor, ItListensFromItsFirstFrameUntilItIsDestroyed) {
    // No quad, texts or particles are set, so the first frame has to manage without them.
    Engine::GameObject* object = Engine::GameObject::Create("Cursor");
    object->AddComponent<PatternCursorBehaviour>();
    EXPECT_TRUE(race->OnDrift.Empty());  // not before its first frame
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(race->OnDrift.Count(), 1u);
    EXPECT_EQ(race->OnHoverDriftZone.Count(), 1u);
    EXPECT_EQ(race->OnHoverNitroToken.Count(), 1u);
    EXPECT_EQ(race->OnComboChange.Count(), 1u);
    EXPECT_EQ(race->OnUberNitroStateChange.Count(), 1u);
    // Removal must unsubscribe at once; a handler left behind would be called for a destroyed
    // cursor by the Drift below.
    Engine::DestroyImmediate(object);
    EXPECT_TRUE(race->OnDrift.Empty());
    EXPECT_TRUE(race->OnUberNitroStateChange.Empty());
    Drift(0, 50.0f);  // nobody left to call

    // A cursor outliving the race manager leaves quietly.
    PatternCursorBehaviour* late = Cursor();
    // With the race gone first, the cursor finds no current race to unsubscribe from when it is
    // destroyed, and its removal has to cope with that.
    Engine::DestroyImmediate(race->gameObject());
    EXPECT_EQ(Game::Race::RaceContext::Current(), nullptr);
    Engine::DestroyImmediate(late->gameObject());
}

}  // namespace
