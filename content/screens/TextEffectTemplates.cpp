#include "content/screens/TextEffectTemplates.h"

#include <string>

#include "content/screens/AlphaFollower.h"
#include "content/screens/UiParts.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/race/InGameCursorTextEffect.h"
#include "game/race/InGameTextEffect.h"

namespace Game::Content {

namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;
using Race::InGameTextEffect;
using namespace UiParts;

// One big text's look: its words' colour, the streaks' colour, its size, and a fixed caption under the
// text for an effect started without words (the combo).
struct BigTextLook {
    Color text;
    Color streak;
    int fontSize = 120;
    const char* caption = nullptr;
};

constexpr float kStreakLength = 900.0f;
constexpr float kStreakHeight = 18.0f;
// The streaks' path is one slanted line through the text: image 1 comes in from its upper left end, image 2
// from its lower right end, they cross slowly between B and C and leave by the far ends.
constexpr float kStreakFar = 1100.0f;
constexpr float kStreakNear = 160.0f;
constexpr float kStreakRiseFar = 110.0f;
constexpr float kStreakRiseNear = 30.0f;

Engine::GameObject* BuildBigText(const BigTextLook& look, const std::string& name) {
    Engine::GameObject* root = Rect(name, nullptr, {kCentre, {}, {1600, 400}});
    auto* effect = root->AddComponent<InGameTextEffect>();

    Engine::Image* images[2] = {};
    for (int i = 0; i < 2; ++i) {
        Engine::GameObject* streak = Rect(i == 0 ? "ImageEffect1" : "ImageEffect2", root->transform(),
                                          {kCentre, {}, {kStreakLength, kStreakHeight}});
        images[i] = AddImage(streak, "UI/Sprites/HUD/Streak", look.streak);
        // The lower streak runs the other way: mirrored, so its bright head leads.
        if (i == 1) streak->transform()->SetLocalScale(Vector3(-1, 1, 1));
    }

    Engine::GameObject* textObject = Rect("Text", root->transform(), {kCentre, {}, {1600, 220}});
    Engine::Text* text =
        AddText(textObject, std::string(), look.fontSize, Engine::TextAnchor::MiddleCenter, look.text);
    if (look.caption != nullptr) {
        Engine::GameObject* captionObject =
            Rect("Caption", textObject->transform(), {kCentre, {}, {1600, 220}});
        AddText(captionObject, look.caption, look.fontSize, Engine::TextAnchor::MiddleCenter, look.text);
        captionObject->AddComponent<AlphaFollower>()->SetSource(text);
    }

    effect->SetEffectText(text);
    effect->SetImageEffect1(images[0]);
    effect->SetImageEffect2(images[1]);
    effect->SetPhase1Duration(0.25f);
    effect->SetPhase2Duration(0.9f);
    effect->SetPhase3Duration(0.35f);
    effect->SetInitialScaleText(Vector3(2.5f, 2.5f, 1.0f));
    effect->SetSlideEffectPositions(
        Vector3(-kStreakFar, kStreakRiseFar, 0), Vector3(-kStreakNear, kStreakRiseNear, 0),
        Vector3(kStreakNear, -kStreakRiseNear, 0), Vector3(kStreakFar, -kStreakRiseFar, 0));
    return root;
}

Engine::GameObject* BuildCursorText() {
    // The cursor's world-space canvas counts 100 units a metre; its words are 64 units tall.
    Engine::GameObject* root = Rect("InGameCursorTextEffect", nullptr, {kCentre, {}, {256, 96}});
    Engine::Text* text = AddText(root, std::string(), 64, Engine::TextAnchor::MiddleLeft);
    auto* effect = root->AddComponent<Race::InGameCursorTextEffect>();
    effect->SetEffectText(text);
    effect->SetPhase1Duration(0.12f);
    effect->SetPhase2Duration(0.55f);
    effect->SetPhase3Duration(0.35f);
    effect->SetSlideEffectPositionC(Vector3(0, 30, 0));
    effect->SetSlideEffectPositionD(Vector3(0, 110, 0));
    return root;
}

}  // namespace

void RegisterTextEffectTemplates() {
    const BigTextLook looks[] = {
        {Color(1.0f, 0.55f, 0.95f), Color(0.92f, 0.5f, 0.99f), 130, nullptr},   // NITRO
        {Color(1.0f, 0.84f, 0.31f), Color(1.0f, 0.72f, 0.3f), 140, nullptr},    // FINISH_WIN
        {Color(1.0f, 0.45f, 0.42f), Color(0.94f, 0.33f, 0.31f), 140, nullptr},  // FINISH_LOSE
        {Color(0.5f, 0.9f, 1.0f), Color(0.31f, 0.76f, 0.97f), 110, "COMBO!"},   // COMBO
    };
    for (std::size_t i = 0; i < InGameTextEffect::PrefabsNames.size(); ++i) {
        const std::string& name = InGameTextEffect::PrefabsNames[i];
        const BigTextLook look = looks[i];
        Engine::Resources::RegisterTemplate(InGameTextEffect::kPrefabFolder + name,
                                            [look, name] { return BuildBigText(look, name); });
    }
    Engine::Resources::RegisterTemplate(
        std::string(Race::InGameCursorTextEffect::kPrefabFolder) + Race::InGameCursorTextEffect::PrefabName,
        [] { return BuildCursorText(); });
}

}  // namespace Game::Content
