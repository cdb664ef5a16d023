/*
 * Builds the pattern lane's objects from code: the lane itself, a nitro token, a drift lane lock
 * and the cursor. Each builder takes its meshes, materials and measures from PatternArt, puts the
 * behaviour on the object it belongs to and hands that behaviour the renderers, arrows, texts and
 * particle systems it works with. The unnamed-namespace helpers make the repeated parts.
 * RegisterPatternTemplates ties each builder to a resource path, so game code gets these objects
 * by path and needs no knowledge of how they are made.
 */
#include "content/pattern/PatternTemplates.h"

#include <string>
#include <vector>

#include "content/circuits/CircuitData.h"
#include "content/pattern/PatternArt.h"
#include "content/scenes/SceneLayers.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GlobalConstants.h"
#include "game/race/DriftLaneLockBehaviour.h"
#include "game/race/NitroTokenBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternCursorBehaviour.h"

namespace Game::Content {

namespace {

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

// A renderer of `mesh` with `material`, on a new child of `parent` (or on `parent` itself when no name).
GameObject* MeshObject(GameObject* object, const std::shared_ptr<Engine::Mesh>& mesh,
                       const std::shared_ptr<Engine::Material>& material) {
    // The components go on the object passed in, which is also returned, so a caller can create
    // the object inside the call and keep the result.
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    // Shadows are off both ways: nothing made here casts a shadow or is darkened by one.
    renderer->SetShadowCastingMode(Engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
    return object;
}

Engine::ParticleSystem* DriftParticles(GameObject* parent, const char* name, const Vector3& position,
                                       const Engine::Color& color) {
    // Emission is left off, so the system is fully set up but silent until something enables it.
    GameObject* object = GameObject::Create(name, parent->transform());
    object->transform()->SetLocalPosition(position);
    // The sparks fly up and back from the bar's end.
    object->transform()->SetLocalRotation(Engine::Quaternion::Euler(Vector3(-60.0f, 0.0f, 0.0f)));
    auto* system = object->AddComponent<Engine::ParticleSystem>();
    system->SetLoop(true);
    system->SetDuration(1.0f);
    system->SetEmissionEnabled(false);
    // At 45 particles a second, each living at most 0.6 seconds, about 27 are alive at once. The
    // cap of 60 set below therefore never cuts the stream at this rate.
    system->SetRateOverTime(45.0f);
    system->SetStartLifetime({0.3f, 0.6f});
    system->SetStartSpeed({1.5f, 3.0f});
    system->SetStartSize({0.04f, 0.1f});
    system->SetStartColor(color);
    system->SetGravityModifier(0.4f);
    system->SetShape(Engine::ParticleShape::Cone);
    system->SetShapeAngle(20.0f);
    system->SetShapeRadius(0.05f);
    // In world space the sparks already emitted stay where they are on the track while the car
    // drives on; in local space they would be carried along with the cursor.
    system->SetSimulationSpace(Engine::ParticleSimulationSpace::World);
    system->SetMaxParticles(60);
    system->SetMaterial(PatternArt::Get().Materials().DriftParticles);
    return system;
}

Engine::RectTransform* UiChild(GameObject* parent, const char* name, const Vector2& position) {
    GameObject* object = GameObject::CreateWith<Engine::RectTransform>(name, parent->transform());
    // The cast holds only because CreateWith made the object with a RectTransform as its
    // transform; an object from plain Create must not be cast this way.
    auto* rect = static_cast<Engine::RectTransform*>(object->transform());
    rect->SetAnchoredPosition(position);
    return rect;
}

Engine::Text* DriftText(GameObject* canvas, const char* name, const Vector2& position, bool onLeft,
                        const PatternCursorLook& look) {
    Engine::RectTransform* rect = UiChild(canvas, name, position);
    // The box scales with the font: a font size of 40 gives 160 by 60 canvas units. Changing the
    // size in the look data needs no second edit here.
    rect->SetSizeDelta(
        Vector2(4.0f * static_cast<float>(look.FontSize), 1.5f * static_cast<float>(look.FontSize)));
    auto* text = rect->gameObject()->AddComponent<Engine::Text>();
    text->SetFontSize(look.FontSize);
    text->SetFontStyle(Engine::Text::FontStyle::Bold);
    // Each side's text grows away from the car.
    text->SetAlignment(onLeft ? Engine::TextAnchor::MiddleRight : Engine::TextAnchor::MiddleLeft);
    // The text is display only, so it takes no part in pointer hits.
    text->SetRaycastTarget(false);
    return text;
}

}  // namespace

// The root gets no mesh, only the materials for the normal and uber looks of drifts, tokens and
// tap guides. A material added to the set needs its own setter call here to reach the behaviour.
GameObject* BuildPatternLane() {
    const PatternMaterialSet& m = PatternArt::Get().Materials();
    GameObject* root = GameObject::Create("Pattern");
    root->SetLayer(kPatternLayer);
    auto* pattern = root->AddComponent<Race::PatternBehaviour>();
    pattern->SetMaterialDrift(m.Drift);
    pattern->SetMaterialDriftUberMode(m.DriftUberMode);
    pattern->SetMaterialNitroTokens(m.NitroTokens);
    pattern->SetMaterialNitroTokensUberMode(m.NitroTokensUberMode);
    pattern->SetMaterialTapGuideNormal(m.TapGuideNormal);
    pattern->SetMaterialTapGuideUberMode(m.TapGuideUberMode);
    pattern->SetMaterialTapGuideDriftNormal(m.TapGuideDriftNormal);
    pattern->SetMaterialTapGuideDriftUberMode(m.TapGuideDriftUberMode);
    return root;
}

GameObject* BuildNitroToken() {
    const PatternArt& art = PatternArt::Get();
    const PatternTokenLook& look = art.Look().Token;
    GameObject* root = GameObject::Create("NitroToken");
    // The judgement measures a token's half-passed side against the plane of the token's parent, so the
    // behaviour lives on a child of the root the lane poses.
    GameObject* token = MeshObject(GameObject::Create("Token", root->transform()), art.Meshes().TokenChip,
                                   art.Materials().NitroTokens);
    token->SetLayer(kPatternLayer);
    // The collider shares the mesh that is drawn, so the area that can be hit and the visible chip
    // have the same outline.
    token->AddComponent<Engine::MeshCollider>()->SetSharedMesh(art.Meshes().TokenChip);
    // Distance from the token's centre to an arrow's centre, with the gap measured from the chip's
    // rim to the arrow's near end. With radius 0.5, gap 0.1 and length 0.2 it is 0.7, so an arrow
    // mesh centred on its origin spans 0.6 to 0.8.
    const float arrowX = look.Radius + look.ArrowGap + look.ArrowLength * 0.5f;
    // The arrows hang under the token, not the root, so they follow it when the token itself is
    // moved.
    GameObject* left = MeshObject(GameObject::Create("ArrowLeft", token->transform()),
                                  art.Meshes().GuideArrowLeft, art.Materials().TapGuideNormal);
    left->transform()->SetLocalPosition(Vector3(-arrowX, 0.0f, 0.0f));
    GameObject* right = MeshObject(GameObject::Create("ArrowRight", token->transform()),
                                   art.Meshes().GuideArrowRight, art.Materials().TapGuideNormal);
    right->transform()->SetLocalPosition(Vector3(arrowX, 0.0f, 0.0f));

    auto* behaviour = token->AddComponent<Race::NitroTokenBehaviour>();
    behaviour->SetUseProximity(true);
    behaviour->SetArrowOffsetFar(look.ArrowOffsetFar);
    // This finds the renderer that MeshObject added above, so the call has to stay after the token
    // is made.
    behaviour->SetMeshRenderer(token->GetComponent<Engine::MeshRenderer>());
    behaviour->SetMaterialSkipped(art.Materials().TokenSkipped);
    behaviour->SetArrowLeft(left);
    behaviour->SetArrowRight(right);
    return root;
}

GameObject* BuildDriftLaneLock() {
    const PatternArt& art = PatternArt::Get();
    GameObject* root = GameObject::Create("DriftLaneLock");
    // The filter starts without a mesh, as the shape depends on the drift zone and cannot come
    // from the shared art.
    root->AddComponent<Engine::MeshFilter>();
    auto* renderer = root->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(art.Materials().TapGuideDriftNormal);
    renderer->SetShadowCastingMode(Engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
    renderer->SetEnabled(false);
    auto* lock = root->AddComponent<Race::DriftLaneLockBehaviour>();
    lock->SetArrowOffsetFar(art.Look().LaneLock.ArrowOffsetFar);
    lock->SetThickness(art.Look().LaneLock.Thickness);
    return root;
}

GameObject* BuildPatternCursor() {
    const PatternArt& art = PatternArt::Get();
    const PatternCursorLook& look = art.Look().Cursor;
    GameObject* root = GameObject::Create("Cursor");
    auto* cursor = root->AddComponent<Race::PatternCursorBehaviour>();

    // The bar lies flat: its local Y (its thickness) runs along the road and its face looks up.
    GameObject* quad = MeshObject(GameObject::Create("Quad", root->transform()), art.Meshes().CursorBar,
                                  art.Materials().CursorBar);
    // Height, tilt and scale are set on the quad alone. The root stays unscaled and unrotated, so
    // the particles and the canvas under it are not stretched or tipped over with the bar.
    quad->transform()->SetLocalPosition(Vector3(0.0f, look.BarHeight, 0.0f));
    quad->transform()->SetLocalRotation(Engine::Quaternion::Euler(Vector3(90.0f, 0.0f, 0.0f)));
    quad->transform()->SetLocalScale(Vector3(look.BarWidth, look.BarThickness, 1.0f));
    cursor->SetQuad(quad);

    // A colour that cannot be parsed falls back to white, so a mistake in the look data shows on
    // screen but does not stop the cursor from being built.
    const Engine::Color normal = ParseHexColor(look.DriftParticles).value_or(Engine::Color::white());
    const Engine::Color uber = ParseHexColor(look.DriftParticlesUber).value_or(Engine::Color::white());
    // Half the width, since the bar is centred on the root: a bar 2 metres wide has its ends at -1
    // and 1.
    const float barEnd = look.BarWidth * 0.5f;
    cursor->SetParticlesDrift(
        {DriftParticles(root, "DriftParticlesLeft", Vector3(-barEnd, look.BarHeight, 0.0f), normal),
         DriftParticles(root, "DriftParticlesRight", Vector3(barEnd, look.BarHeight, 0.0f), normal)});
    cursor->SetColorDriftNormalParticles(normal);
    cursor->SetColorDriftUberParticles(uber);
    // An entry that cannot be parsed still takes its place as white. Skipping it would shift the
    // later colours to the wrong grade.
    std::vector<Engine::Color> grades;
    for (const std::string& text : look.GradeColors)
        grades.push_back(ParseHexColor(text).value_or(Engine::Color::white()));
    cursor->SetColorsDrift(std::move(grades));

    // The texts stand on a canvas above the car, facing the camera behind it; canvas units are
    // TextMetresPerUnit metres.
    GameObject* canvas = GameObject::CreateWith<Engine::RectTransform>("Canvas", root->transform());
    // Lengths in metres are divided by this and the canvas scale multiplies them back. With 0.01
    // metres per unit, a side of 1.5 metres becomes 150 units and shows as 1.5 metres again. It
    // must not be zero.
    const float unit = look.TextMetresPerUnit;
    canvas->transform()->SetLocalPosition(Vector3(0.0f, look.TextHeight, 0.0f));
    canvas->transform()->SetLocalScale(Vector3(unit, unit, unit));
    // The canvas is wide enough for both sides plus a bar's width beyond each, and its half height
    // equals the rise of the result positions. A side of 1.5 and a bar of 2 metres make it 7
    // metres wide.
    static_cast<Engine::RectTransform*>(canvas->transform())
        ->SetSizeDelta(Vector2(2.0f * (look.TextSide + look.BarWidth) / unit, 2.0f * look.ResultRise / unit));
    canvas->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::RenderMode::WorldSpace);
    const float side = look.TextSide / unit;
    const float rise = look.ResultRise / unit;
    Engine::Text* left = DriftText(canvas, "TextDriftLeft", Vector2(-side, 0.0f), true, look);
    Engine::Text* right = DriftText(canvas, "TextDriftRight", Vector2(side, 0.0f), false, look);
    // Only the running texts are switched off here; the final texts below keep the active state
    // they were created with.
    left->gameObject()->SetActive(false);
    right->gameObject()->SetActive(false);
    cursor->SetTextDriftLeft(left);
    cursor->SetTextDriftRight(right);
    // The final texts start at the same points as the running ones, so a final value can take over
    // in place.
    cursor->SetTextDriftLeftFinal(DriftText(canvas, "TextDriftLeftFinal", Vector2(-side, 0.0f), true, look));
    cursor->SetTextDriftRightFinal(
        DriftText(canvas, "TextDriftRightFinal", Vector2(side, 0.0f), false, look));
    // These children draw nothing. They only mark a point straight above each final text, higher
    // by the rise.
    cursor->SetTextDriftLeftFinalResultPosition(UiChild(canvas, "LeftResultPosition", Vector2(-side, rise)));
    cursor->SetTextDriftRightFinalResultPosition(UiChild(canvas, "RightResultPosition", Vector2(side, rise)));
    return root;
}

void RegisterPatternTemplates() {
    // The builders read PatternArt when they are called, so the look file is registered together
    // with them under the name PatternArt declares.
    Engine::Resources::RegisterDataFile(std::string(PatternArt::kLookDataName), "pattern/PatternLook.json");
    Engine::Resources::RegisterTemplate(std::string(GlobalConstants::PatternPrefab),
                                        [] { return BuildPatternLane(); });
    Engine::Resources::RegisterTemplate(std::string(GlobalConstants::PatternNitroTokenPrefab),
                                        [] { return BuildNitroToken(); });
    Engine::Resources::RegisterTemplate(std::string(GlobalConstants::PatternDriftLaneLockPrefab),
                                        [] { return BuildDriftLaneLock(); });
    Engine::Resources::RegisterTemplate(std::string(GlobalConstants::PatternCursorPrefab),
                                        [] { return BuildPatternCursor(); });
}

}  // namespace Game::Content
