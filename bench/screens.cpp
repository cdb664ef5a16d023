// The screen manager's frame with eight screens loaded and shown, one of them fading (its transition runs for
// the whole measurement), against the same screens at rest; and one popup show/close cycle with fades,
// frames included. Reports time and heap allocations per frame and per cycle.
#include <benchmark/benchmark.h>

#include "bench/FrameLoop.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Bindings/InstanceManagerBindings.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/ScreenManager.h"
#include "framework/ui/ScreenTransitionAlpha.h"
#include "framework/ui/ScreenView.h"

namespace {

using TessaroPlatform::UI::ScreenManager;
using TessaroPlatform::UI::ShowMode;
using TessaroPlatform::UI::ShowParameters;
using TessaroPlatform::UI::ShowParametersPopup;

// Setup lists its load calls by index, one template argument each, so raising this number also
// needs further calls there; an index without one would keep its null pointer.
constexpr int kScreens = 8;

// LoadAsyncOrGetScreen is given nothing but a type, so each screen needs a type of its own, which
// N supplies. The name returned here has to match the one RegisterScene builds from the same
// number: N = 3 gives "BENCH_Screen3" in both.
template <int N>
class BenchScreen : public TessaroPlatform::UI::ScreenController {
  public:
    std::string SceneName() const override { return "BENCH_Screen" + std::to_string(N); }
};

class BenchView : public TessaroPlatform::UI::ScreenView {};

// A screen as the menus build them: a view with two canvases, six images and four controls.
void RegisterScene(int n) {
    // The builder captures nothing: n goes into the scene's name alone, so all the scenes have
    // identical contents and differ only in which controller asks for them.
    Engine::SceneRegistry::Register("BENCH_Screen" + std::to_string(n), [](Engine::SceneBuildContext&) {
        Engine::GameObject* root = Engine::GameObject::Create("ScreenObjects");
        Engine::GameObject* view =
            Engine::GameObject::CreateWith<Engine::RectTransform>("View", root->transform());
        view->AddComponent<Engine::Canvas>();
        view->AddComponent<BenchView>();
        Engine::GameObject* panel =
            Engine::GameObject::CreateWith<Engine::RectTransform>("Panel", view->transform());
        panel->AddComponent<Engine::Canvas>();
        for (int i = 0; i < 6; ++i) {
            Engine::GameObject* item =
                Engine::GameObject::CreateWith<Engine::RectTransform>("Item", panel->transform());
            item->AddComponent<Engine::Image>();
            if (i < 4) item->AddComponent<TessaroPlatform::UI::ControlInput>();
        }
    });
}

struct Setup {
    // Declared first, so the world exists before the constructor body creates objects and ticks
    // it. The manager and screens below are plain pointers that this struct never deletes.
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    ScreenManager* manager = nullptr;
    TessaroPlatform::UI::ScreenController* screens[kScreens] = {};

    Setup() {
        // The scenes are registered before any load call below asks for them by name.
        for (int n = 0; n < kScreens; ++n)
            RegisterScene(n);
        manager = Engine::GameObject::Create("ScreenManager")->AddComponent<ScreenManager>();
        Engine::GameObject::Create("InstanceManager")
            ->AddComponent<TessaroPlatform::Instancing::InstanceManager>();
        Engine::GameObject::Create("Bindings")
            ->AddComponent<TessaroPlatform::Bindings::InstanceManagerBindings>();
        world.Tick(1.0f / 60.0f);
        screens[0] = manager->LoadAsyncOrGetScreen<BenchScreen<0>>();
        screens[1] = manager->LoadAsyncOrGetScreen<BenchScreen<1>>();
        screens[2] = manager->LoadAsyncOrGetScreen<BenchScreen<2>>();
        screens[3] = manager->LoadAsyncOrGetScreen<BenchScreen<3>>();
        screens[4] = manager->LoadAsyncOrGetScreen<BenchScreen<4>>();
        screens[5] = manager->LoadAsyncOrGetScreen<BenchScreen<5>>();
        screens[6] = manager->LoadAsyncOrGetScreen<BenchScreen<6>>();
        screens[7] = manager->LoadAsyncOrGetScreen<BenchScreen<7>>();
        // Loading is asynchronous, so frames have to pass before the screens are shown. The
        // outcome isn't checked here; each benchmark tests the manager's state before it measures.
        for (int i = 0; i < 4; ++i)
            world.Tick(1.0f / 60.0f);
        // Seven screens on their channels, as the menus stack them; the eighth is kept for popups.
        for (int n = 0; n < kScreens - 1; ++n)
            manager->ShowScreen(screens[n], ShowParameters(n * 5, 0, 0, false, ShowMode::Push, 0));
    }
    // Ticks until the manager is idle, for at most 100 frames (about 1.7 s of game time), so a
    // stuck load gives false instead of an endless loop.
    bool Settle() {
        for (int i = 0; i < 100 && manager->IsInTransitionOrLoadingState(); ++i)
            world.Tick(1.0f / 60.0f);
        return !manager->IsInTransitionOrLoadingState();
    }
};

}  // namespace

// Arg 1: one screen fades for the whole measurement; arg 0: every screen at rest.
static void BM_ScreensFrame(benchmark::State& state) {
    Setup setup;
    // Setup shows its screens with first arguments 0 to 30 in steps of 5, so 100 is not shared
    // with them. At 1/60 s a frame, a fade of 1.0e9 s would need some 60 billion frames, so it
    // can't finish while being measured.
    if (state.range(0) == 1) {
        setup.manager->ShowScreen(
            setup.screens[kScreens - 1],
            ShowParameters(100, 0, 0, false, ShowMode::Push, 1.0e9f,
                           std::make_shared<TessaroPlatform::UI::ScreenTransitionAlpha>()));
    }
    for (int i = 0; i < 3; ++i)
        setup.world.Tick(1.0f / 60.0f);
    // Checked both ways: with arg 1 the fade must be running, with arg 0 nothing may be. Otherwise
    // the figures would be reported under the wrong label.
    if (setup.manager->IsInTransitionOrLoadingState() != (state.range(0) == 1)) {
        state.SkipWithError("the screens are not in the intended state");
        return;
    }
    Bench::MeasureFrames(state, setup.world, 1.0, "frame");
    state.SetLabel(state.range(0) == 1 ? "8 screens, one fading" : "8 screens at rest");
}
BENCHMARK(BM_ScreensFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A popup pushed with a 0.1 s fade over the top screen and closed again, each run to its end.
static void BM_PopupShowCloseCycle(benchmark::State& state) {
    Setup setup;
    if (!setup.Settle()) {
        state.SkipWithError("the screens did not settle");
        return;
    }
    // Setup loads this last screen but doesn't show it, which leaves it free to be the popup.
    TessaroPlatform::UI::ScreenController* popup = setup.screens[kScreens - 1];
    std::size_t frames = 0;
    // Read after Setup has settled, so loading isn't counted, while the transitions created anew
    // in every cycle are.
    const std::size_t before = Bench::Allocations();
    for (auto _ : state) {
        setup.manager->ShowScreenPopup(
            popup,
            ShowParametersPopup(0, 0, 0.1f, std::make_shared<TessaroPlatform::UI::ScreenTransitionAlpha>(),
                                std::make_shared<TessaroPlatform::UI::ScreenTransitionAlpha>()));
        // The fade runs to its end before the close is requested; 0.1 s takes about six frames of
        // 1/60 s.
        while (setup.manager->IsInTransitionOrLoadingState()) {
            setup.world.Tick(1.0f / 60.0f);
            ++frames;
        }
        setup.manager->CloseScreenPopup();
        // Waiting here too returns the manager to rest, so the next cycle starts from the same
        // state.
        while (setup.manager->IsInTransitionOrLoadingState()) {
            setup.world.Tick(1.0f / 60.0f);
            ++frames;
        }
    }
    // Read after the loop, when it holds the number of cycles run. Frames of the show and of the
    // close are both in the per-cycle figure.
    const double cycles = static_cast<double>(state.iterations());
    state.counters["allocs_per_cycle"] = static_cast<double>(Bench::Allocations() - before) / cycles;
    state.counters["frames_per_cycle"] = static_cast<double>(frames) / cycles;
}
// With no fixed iteration count the library picks one, and may call the function several times to
// find it, each call with a new Setup.
BENCHMARK(BM_PopupShowCloseCycle)->Unit(benchmark::kMicrosecond);
