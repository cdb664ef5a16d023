// Pointer hit test over 500 raycast targets spread over four canvases of different sort orders.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"

using namespace Engine;

namespace {

constexpr int kCanvases = 4;
constexpr int kPanelsPerCanvas = 5;
constexpr int kItemsPerPanel = 24;  // 4 canvases x (5 panels + 5 x 24 items) = 500 targets

RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

// A screen of menus: each canvas holds panels of 6 x 4 buttons, the higher canvases partly covering the lower
// ones; some buttons are turned or scaled like animated ones.
struct UiScene {
    World world{std::make_unique<ManualRealClock>()};
    int targets = 0;

    UiScene() {
        for (int c = 0; c < kCanvases; ++c) {
            GameObject* canvasGo = GameObject::CreateWith<RectTransform>("Canvas" + std::to_string(c));
            auto* canvas = canvasGo->AddComponent<Canvas>();
            canvas->SetSortingOrder(c * 5);
            canvasGo->AddComponent<CanvasScaler>();
            for (int p = 0; p < kPanelsPerCanvas; ++p) {
                const Vector2 pos(-700.0f + 350.0f * p + 60.0f * c, -300.0f + 150.0f * c);
                RectTransform* panel = MakeRect("Panel", canvasGo->transform(), pos, {320, 240});
                panel->gameObject()->AddComponent<Image>();
                ++targets;
                for (int i = 0; i < kItemsPerPanel; ++i) {
                    const int row = i / 6;  // rows of six
                    const Vector2 ip(-130.0f + 52.0f * (i % 6), -90.0f + 60.0f * static_cast<float>(row));
                    RectTransform* item = MakeRect("Item", panel, ip, {48, 48});
                    if (i % 7 == 0) item->SetLocalEulerAngles({0, 0, 15});
                    if (i % 5 == 0) item->SetLocalScale({1.1f, 1.1f, 1});
                    item->gameObject()->AddComponent<Image>();
                    ++targets;
                }
            }
        }
    }
};

std::vector<Vector2> Points(std::size_t n) {
    std::vector<Vector2> pts;
    std::uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (std::size_t i = 0; i < n; ++i)
        pts.emplace_back(next() * 1920.0f, next() * 1080.0f);
    return pts;
}

// Points all over the screen: most hit a button or a panel, some hit nothing.
void BM_HitTestTopmost(benchmark::State& state) {
    UiScene scene;
    const std::vector<Vector2> pts = Points(256);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        RaycastResult r = UIRaycast::Topmost(scene.world, pts[i++ & 255]);
        hits += r.isValid() ? 1 : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["targets"] = scene.targets;
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTestTopmost);

// A point over nothing: every canvas is walked to the end.
void BM_HitTestMiss(benchmark::State& state) {
    UiScene scene;
    for (auto _ : state) {
        RaycastResult r = UIRaycast::Topmost(scene.world, Vector2(5, 1075));
        benchmark::DoNotOptimize(r);
    }
    state.counters["targets"] = scene.targets;
}
BENCHMARK(BM_HitTestMiss);

// A whole tap through the event system: two hit tests, the press, release and click deliveries.
void BM_TapThroughEventSystem(benchmark::State& state) {
    UiScene scene;
    auto* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    const std::vector<Vector2> pts = Points(256);
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector2 p = pts[i++ & 255];
        es->InjectPointerDown(0, p);
        es->InjectPointerUp(0, p);
        es->ProcessInput();
    }
    state.counters["targets"] = scene.targets;
}
BENCHMARK(BM_TapThroughEventSystem);

}  // namespace
