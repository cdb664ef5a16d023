// One 1920 x 1080 frame of a race-sized scene in a window, on whatever OpenGL the display offers (under
// scripts/xvfb-exec: Mesa's software renderer): a 60,000-triangle circuit, two 3,000-triangle cars and the
// camera moved in fixed steps (so they are drawn between steps), 300 particles, a gradient sky, and a HUD of
// 150 images and 30 texts. Each iteration is a whole frame: the world's tick, the drawing, and the copy to
// the window, waited for. Reports the heap allocations per frame in steady state.
//
// Then the same measure on a real race: the first tournament race on the starter car, its circuit, cars,
// effects and HUD as the race entry shows them, played by a finger through the touch panel. The race's
// fixed steps run at 50 a second, the frames at 60. The CPU column is the game thread's own time; the rest
// of a frame is the GL driver's (on Mesa's software renderer, its rasterising threads). With
// DRIFT_BENCH_SHOT=FILE.png the last frame of the real race is written there, to look at.
//
// Run: scripts/xvfb-exec build/release/bench/render_frame
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/RaceBench.h"
#include "bench/TempDataDir.h"
#include "engine/backends/GameWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Skybox.h"
#include "engine/ui/UI.h"

using namespace Engine;

namespace {

// A road ribbon around a closed loop: `segments` x `across` quads with a rolling height, vertex colours and
// normals.
std::shared_ptr<Mesh> Circuit(int segments, int across) {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color32> colors;
    std::vector<int> triangles;
    for (int s = 0; s <= segments; ++s) {
        const float a = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 centre(std::cos(a) * 300.0f, 2.0f * std::sin(a * 7.0f), std::sin(a) * 200.0f);
        const Vector3 outward = Vector3(std::cos(a), 0, std::sin(a)).normalized();
        for (int k = 0; k <= across; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(across) - 0.5f;
            positions.push_back(centre + outward * (t * 40.0f));
            normals.emplace_back(0, 1, 0);
            const bool kerb = k < 2 || k > across - 2;
            colors.push_back(kerb ? Color32(200, 40, 40, 255) : Color32(90, 90, 96, 255));
        }
    }
    const int row = across + 1;
    for (int s = 0; s < segments; ++s) {
        for (int k = 0; k < across; ++k) {
            const int a = s * row + k;
            const int b = a + row;
            triangles.insert(triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>("Circuit");
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetColors(colors);
    mesh->SetTriangles(triangles);
    return mesh;
}

// A rounded car body: a sphere of `rings` x `sides` quads squashed to a car's proportions.
std::shared_ptr<Mesh> Car(int rings, int sides, Color32 paint) {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<int> triangles;
    for (int r = 0; r <= rings; ++r) {
        const float v = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= sides; ++s) {
            const float u = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(sides);
            const Vector3 n(std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u));
            positions.emplace_back(n.x * 1.0f, n.y * 0.6f + 0.6f, n.z * 2.2f);
            normals.push_back(n);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sides; ++s) {
            const int a = r * (sides + 1) + s;
            const int b = a + sides + 1;
            triangles.insert(triangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    auto mesh = std::make_shared<Mesh>("Car");
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetColors(std::vector<Color32>(positions.size(), paint));
    mesh->SetTriangles(triangles);
    return mesh;
}

// Drives its object around the loop in fixed steps, as the race moves the cars and the camera.
class LoopDriver : public Behaviour {
  public:
    float angle = 0;
    float lane = 0;
    float height = 0;
    float lead = 0;  // how far ahead of the object it looks, in radians of the loop
    void FixedUpdate() override {
        angle += 0.002f;
        const Vector3 at(std::cos(angle) * (300.0f + lane), height,
                         std::sin(angle) * (200.0f + lane * 0.66f));
        const float ahead = angle + 0.01f + lead;
        const Vector3 to(std::cos(ahead) * 300.0f, 0.5f, std::sin(ahead) * 200.0f);
        transform()->SetPositionAndRotation(at, Quaternion::LookRotation(to - at, Vector3::up()));
    }
};

MeshRenderer* Renderer(const std::string& name, std::shared_ptr<Mesh> mesh,
                       std::shared_ptr<Material> material) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
}

void BuildRace() {
    auto lit = Material::Create(Shader::kLitDirectional);
    Renderer("Circuit", Circuit(1000, 30), lit);  // 60,000 triangles
    for (int i = 0; i < 2; ++i) {
        MeshRenderer* car =
            Renderer(i == 0 ? "Player" : "Opponent",
                     Car(30, 50, i == 0 ? Color32(230, 60, 30, 255) : Color32(40, 90, 220, 255)),
                     lit);  // 3,000 triangles each
        auto* driver = car->gameObject()->AddComponent<LoopDriver>();
        driver->lane = i == 0 ? -6.0f : 6.0f;
        driver->angle = i == 0 ? 0.0f : 0.01f;

        auto* smoke = car->gameObject()->AddComponent<ParticleSystem>();
        smoke->SetRandomSeed(static_cast<std::uint32_t>(11 + i));
        smoke->SetMaxParticles(150);
        smoke->SetRateOverTime(150);
        smoke->SetStartLifetime(ParticleRange(1.5f));
        smoke->SetStartSize(ParticleRange(0.4f, 1.2f));
        smoke->SetStartSpeed(ParticleRange(1.0f, 3.0f));
        smoke->SetStartColor(Color(0.9f, 0.9f, 1.0f, 0.5f));
        smoke->SetSimulationSpace(ParticleSimulationSpace::World);
        smoke->SetMaterial(Material::Create(Shader::kAdditive));
    }
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vector3(50, 30, 0));
    sun->AddComponent<Light>();

    GameObject* eye = GameObject::Create("RaceCamera");
    eye->SetTag("MainCamera");
    auto* camera = eye->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::Skybox);
    camera->SetFarClipPlane(2000);
    eye->AddComponent<Skybox>()->SetMaterial(
        Skybox::CreateGradient(Color(0.3f, 0.5f, 0.9f), Color(0.9f, 0.85f, 0.8f), Color(0.3f, 0.3f, 0.3f)));
    auto* follow = eye->AddComponent<LoopDriver>();
    follow->angle = -0.03f;
    follow->height = 4.0f;
    follow->lead = 0.02f;
}

void BuildHud() {
    GameObject* root = GameObject::CreateWith<RectTransform>("HUD");
    root->AddComponent<Canvas>()->SetSortingOrder(10);
    root->AddComponent<CanvasScaler>();
    for (int i = 0; i < 150; ++i) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Image", root->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        const int column = i % 15;
        const int row = i / 15;
        rt->SetAnchoredPosition(Vector2(-900.0f + 120.0f * static_cast<float>(column),
                                        -480.0f + 90.0f * static_cast<float>(row)));
        rt->SetSizeDelta(Vector2(100, 60));
        auto* image = go->AddComponent<Image>();
        image->SetColor(Color(0.1f + 0.005f * static_cast<float>(i), 0.6f, 0.9f, 0.35f));
        if (i % 10 == 0) {
            image->SetType(Image::Type::Filled);
            image->SetFillMethod(Image::FillMethod::Radial360);
            image->SetFillAmount(0.7f);
        }
    }
    for (int i = 0; i < 30; ++i) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Text", root->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        const int column = i % 4;
        const int row = i / 4;
        rt->SetAnchoredPosition(
            Vector2(-700.0f + 470.0f * static_cast<float>(column), 470.0f - 60.0f * static_cast<float>(row)));
        rt->SetSizeDelta(Vector2(440, 56));
        auto* text = go->AddComponent<Text>();
        text->SetText("Speed " + std::to_string(100 + i * 7) + " km/h  x" + std::to_string(i));
        text->SetFontSize(36);
        text->SetColor(Color::white());
    }
}

std::unique_ptr<GameWindow> OpenWindow(benchmark::State& state, World& world) {
    WindowSettings settings;
    settings.width = 1920;
    settings.height = 1080;
    settings.hidden = true;
    settings.vsync = false;
    settings.paceFrames = false;
    settings.samples = static_cast<int>(state.range(0));
    std::string error;
    std::unique_ptr<GameWindow> window = GameWindow::Open(world, settings, error);
    if (!window) state.SkipWithError(("no window: " + error + " (run under scripts/xvfb-exec)").c_str());
    return window;
}

void ReportFrame(benchmark::State& state, GameWindow& window, std::size_t allocations, std::size_t frames) {
    const GlRenderBackend::FrameStats& stats = window.renderer().lastFrame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["draw_calls"] = stats.drawCalls + stats.uiDrawCalls;
    state.counters["ui_triangles"] = static_cast<double>(stats.uiTriangles);
    state.counters["samples"] = window.renderer().samples();
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

void BM_RenderRaceFrame(benchmark::State& state) {
    World world(std::make_unique<ManualRealClock>());
    std::unique_ptr<GameWindow> window = OpenWindow(state, world);
    if (!window) return;
    BuildRace();
    BuildHud();
    // Warm-up: first-frame steps, uploads, glyphs and the buffers' sizes settle.
    for (int i = 0; i < 120; ++i)
        window->RunFrame(1.0f / 60.0f);
    glFinish();

    const std::size_t before = Bench::Allocations();
    std::size_t frames = 0;
    for (auto _ : state) {
        window->RunFrame(1.0f / 60.0f);
        glFinish();  // the frame counts once it is drawn, not once it is queued
        ++frames;
    }
    ReportFrame(state, *window, Bench::Allocations() - before, frames);
}

void BM_RenderRealRaceFrame(benchmark::State& state) {
    Bench::EmptyDataDir dataDir;
    World world(std::make_unique<ManualRealClock>());
    std::unique_ptr<GameWindow> window = OpenWindow(state, world);
    if (!window) return;
    auto frame = [&window] {
        window->RunFrame(1.0f / 60.0f);
        glFinish();  // the frame counts once it is drawn, not once it is queued
    };
    Bench::RaceInWorld race;
    if (!race.Boot(frame) || !race.Begin(frame)) {
        state.SkipWithError("the race did not begin");
        return;
    }
    // Warm-up: the effects' pools, the HUD's glyphs and the uploads settle.
    for (int i = 0; i < 120; ++i)
        frame();

    const auto [frames, allocations] = race.MeasureFrames(state, frame);
    ReportFrame(state, *window, allocations, frames);
    if (const char* shot = std::getenv("DRIFT_BENCH_SHOT")) {
        std::string error;
        if (!window->WriteScreenshot(shot, error)) state.SkipWithError(error.c_str());
    }
}

}  // namespace

// With the window's 4x multisampling, and without.
BENCHMARK(BM_RenderRaceFrame)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderRealRaceFrame)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
