/*
 * Draws one picture of a named circuit without a window: a map from above on the left and a view
 * from behind a car on the right. The circuit's data and scenery style are loaded, built and
 * dressed inside a world that lives only for the call, then drawn by a software backend. One
 * camera serves both views, so its projection, place and fog are set anew before each Render. Any
 * failure before drawing returns no picture and leaves the reason to error.
 */
#include "tools/CircuitArt.h"

#include <algorithm>
#include <memory>

#include "content/circuits/CircuitBuilder.h"
#include "content/circuits/CircuitGeometry.h"
#include "content/circuits/CircuitScenes.h"
#include "content/scenery/SceneryStyles.h"
#include "content/sheets/CircuitNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "tools/SoftwareRenderBackend.h"

namespace Game::Tools {

using Engine::Vector3;

namespace {

// One view into a render texture of its own, copied out.
Engine::RgbaImage Render(Engine::Camera& camera, int width, int height) {
    // The camera is given only a raw pointer to this local texture, so it is detached again before
    // the texture goes away.
    const auto target = std::make_shared<Engine::RenderTexture>(width, height, 24);
    camera.SetTargetTexture(target.get());
    camera.SetAspect(static_cast<float>(width) / static_cast<float>(height));
    camera.Render();
    camera.SetTargetTexture(nullptr);
    return target->ReadPixels();
}

// Does no clipping of its own: the target must be at least left + from.width wide and as high as
// the source.
void Blit(const Engine::RgbaImage& from, Engine::RgbaImage& to, int left) {
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x)
            to.SetPixel(left + x, y, from.GetPixel(x, y));
    }
}

}  // namespace

// Width and Height are the size of one view, so the picture is twice as wide. Both must be above
// zero, since they are divided to get the aspect.
std::optional<Engine::RgbaImage> RenderCircuitArt(std::string_view circuit, const CircuitArtOptions& options,
                                                  std::string& error, Content::DressingReport* report) {
    const bool known = std::any_of(Content::kCircuitNames.begin(), Content::kCircuitNames.end(),
                                   [&](const Content::CircuitName& name) { return name.Circuit == circuit; });
    if (!known) {
        error = "the game has no circuit " + std::string(circuit);
        return std::nullopt;
    }
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Content::RegisterCircuitScenes();
    const std::optional<Content::CircuitData> data = Content::LoadCircuitData(circuit, error);
    if (!data) return std::nullopt;
    const std::optional<Content::SceneryStyle> style = Content::LoadSceneryStyle(data->Look.Scenery, error);
    if (!style) return std::nullopt;
    Race::CircuitBehaviour* built = Content::CircuitBuilder::Build(*data, nullptr, error);
    // The null test has to come first, because the dressing step dereferences the built circuit.
    if (built == nullptr || !Content::CircuitDressing::Build(*data, *style, *built, error, report))
        return std::nullopt;

    auto backend = std::make_unique<SoftwareRenderBackend>();
    // The plain pointer is taken before the move empties backend, as SetFog is called on the
    // software type later. The render system owns the object from then on.
    SoftwareRenderBackend* software = backend.get();
    Engine::RenderSystem::Current()->SetBackend(std::move(backend));

    Engine::GameObject* object = Engine::GameObject::Create("ArtCamera");
    auto* camera = object->AddComponent<Engine::Camera>();
    camera->SetClearFlags(Engine::CameraClearFlags::Skybox);
    camera->SetNearClipPlane(0.3f);
    camera->SetFarClipPlane(3000.0f);
    const float length = built->Length();

    // From above: the road's whole extent and a little more, north up.
    Vector3 low(1e9f, 1e9f, 1e9f);
    // The bounds start inside out, so the first sample sets both corners.
    Vector3 high(-1e9f, -1e9f, -1e9f);
    // 201 samples, both ends included. On a 4000 m circuit they lie 20 m apart, and the margin
    // added below covers what bends out between them.
    for (int i = 0; i <= 200; ++i) {
        const Vector3 p = built->EvaluateSplineNormalized(static_cast<float>(i) / 200.0f, 0.0f, 0.0f);
        low = Vector3::Min(low, p);
        high = Vector3::Max(high, p);
    }
    const float aspect = static_cast<float>(options.Width) / static_cast<float>(options.Height);
    camera->SetOrthographic(true);
    // The size is half the visible height, so the half width is divided by the aspect to compare.
    // A road 1000 m by 400 m at aspect 2 gives max(200, 250) x 1.08 + 30 = 300.
    camera->SetOrthographicSize(std::max(0.5f * (high.z - low.z), 0.5f * (high.x - low.x) / aspect) * 1.08f +
                                30.0f);
    object->transform()->SetPosition(
        Vector3(0.5f * (low.x + high.x), high.y + 800.0f, 0.5f * (low.z + high.z)));
    // The usual up vector would be parallel to a view straight down and leave the turn undefined,
    // so forward serves as up.
    object->transform()->SetRotation(Engine::Quaternion::LookRotation(Vector3::down(), Vector3::forward()));
    software->SetFog(Engine::Color(), 0.0f);
    const Engine::RgbaImage above = Render(*camera, options.Width, options.Height);

    // Behind the user's car: 8 m back and 2.8 m up in its lane, looking 14 m ahead of it.
    const float at =
        options.ChasePercent >= 0.0f ? options.ChasePercent * 0.01f * length : built->TrackStartPos();
    const float lane = -Content::kLaneOffset;
    // Distances become fractions of the length here. Close to the start the result drops below 0,
    // as (0 - 8) / 4000 = -0.002, so the spline is relied on to take such values.
    const Vector3 eye = built->EvaluateSplineNormalized((at - 8.0f) / length, lane, 2.8f);
    // Aiming lower than the eye, 0.8 against 2.8 over 22 m, tips the view down by about 5 degrees
    // on a level straight.
    const Vector3 ahead = built->EvaluateSplineNormalized((at + 14.0f) / length, lane, 0.8f);
    camera->SetOrthographic(false);
    camera->SetFieldOfView(60.0f);
    object->transform()->SetPosition(eye);
    object->transform()->SetRotation(Engine::Quaternion::LookRotation(ahead - eye, Vector3::up()));
    const auto fog = Content::ParseHexColor(data->Look.FogColor);
    // A fog colour that cannot be parsed falls back to gray instead of failing the picture.
    software->SetFog(fog.value_or(Engine::Color::gray()), data->Look.FogDistance);
    const Engine::RgbaImage chase = Render(*camera, options.Width, options.Height);

    Engine::RgbaImage picture(2 * options.Width, options.Height);
    Blit(above, picture, 0);
    Blit(chase, picture, options.Width);
    return picture;
}

}  // namespace Game::Tools
