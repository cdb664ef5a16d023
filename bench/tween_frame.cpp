// One frame of the tween manager with 2,000 running tweens: World::Tick with nothing else to do but the
// tweens, so the time per frame is the tweens' cost. Also counts heap allocations per frame.
#include <benchmark/benchmark.h>

#include "bench/FrameLoop.h"

#include <any>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/TweenManager.h"

namespace {

using TessaroPlatform::UI::Easing;
using TessaroPlatform::UI::TweenManager;
using Loop = TweenManager::LoopMode;

constexpr int kTweens = 2000;

// Mode 0: every tween moves a position. Mode 1: the kinds mixed as screens use them (position, scale, colour,
// fill, canvas-group alpha, rotation, and one text tween in fifty). Mode 2: the same 2,000 graphics without
// tweens, the frame's cost without them.
void AddTweens(TweenManager& tweens, int mode) {
    const Engine::Vector3 a(0, 0, 0);
    const Engine::Vector3 b(100, 50, 0);
    for (int i = 0; i < kTweens; ++i) {
        Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("Tweened");
        const Easing easing = static_cast<Easing>(1 + i % 40);
        const float pass = 0.5f + static_cast<float>(i % 7) * 0.25f;
        if (mode == 2) {
            go->AddComponent<Engine::Image>();
            continue;
        }
        if (mode == 0) {
            tweens.NewPositionCurve(go->AddComponent<Engine::Image>(), a, b, pass, easing, 0, Loop::PingPong);
            continue;
        }
        switch (i % 50 == 49 ? 7 : i % 6) {
            case 0:
                tweens.NewPositionCurve(go->AddComponent<Engine::Image>(), a, b, pass, easing, 0,
                                        Loop::PingPong);
                break;
            case 1:
                tweens.NewScaleCurve(go->AddComponent<Engine::Image>(), Engine::Vector3(1, 1, 1),
                                     Engine::Vector3(2, 2, 2), pass, easing, 0, Loop::Loop);
                break;
            case 2:
                tweens.NewColorCurveAlpha(go->AddComponent<Engine::Image>(), 1, 0, pass, easing, 0,
                                          Loop::PingPong);
                break;
            case 3:
                tweens.NewFillCurve(go->AddComponent<Engine::Image>(), 0, 1, pass, easing, 0, Loop::Loop);
                break;
            case 4:
                tweens.NewCanvasGroupAlphaCurve(go->AddComponent<Engine::CanvasGroup>(), 0, 1, pass, easing,
                                                0, Loop::PingPong);
                break;
            case 5:
                tweens.NewRotationCurve(go->AddComponent<Engine::Image>(), a, Engine::Vector3(0, 0, 360),
                                        pass, easing, 0, Loop::Loop);
                break;
            default:
                tweens.NewTextContentCurve(go->AddComponent<Engine::Text>(), pass, easing, 0, Loop::Loop,
                                           100000, false, false, nullptr, "{0:00}",
                                           {std::any(0), std::any(100)});
                break;
        }
    }
}
}  // namespace

static void BM_TweenFrame(benchmark::State& state) {
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    auto* tweens = Engine::GameObject::Create("Tweens")->AddComponent<TweenManager>();
    AddTweens(*tweens, static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i)
        world.Tick(1.0f / 60.0f);  // first-frame steps done: steady state
    std::size_t running = 0;
    for (int k = 0; k < 7; ++k)
        running += tweens->Count(static_cast<TweenManager::TransformType>(k));
    if (running != (state.range(0) == 2 ? 0 : kTweens)) {
        state.SkipWithError("the tweens are not all running");
        return;
    }
    Bench::MeasureFrames(state, world, static_cast<double>(kTweens), "tween");
    static const char* const kLabels[] = {"2000 position tweens", "2000 mixed tweens", "baseline: no tweens"};
    state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_TweenFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
