/*
 * Plays the built-in content in a window up to a running race, then draws the same moment with and
 * without the HUD and compares the two frames where the timer and speed texts lie. The scenes and
 * race content are registered first, then the boot scene is loaded, and only after that is the
 * race shown. Waiting is done by running frames, since loading and the race advance with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "content/art/SpriteAtlas.h"
#include "content/circuits/CircuitScenes.h"
#include "content/race/RaceContent.h"
#include "content/race/RaceSetup.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/ScreenScenes.h"
#include "content/screens/RaceEntry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/RaceManager.h"
#include "game/race/Sounds.h"
#include "game/screens/GameHUDScreenController.h"
#include "game/screens/GameHUDScreenView.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/window/WindowTestSupport.h"

using namespace Engine;
using namespace Engine::WindowTest;

namespace {

// A race of the built-in data shown through the race entry, drawn in the window.
class RacePixelTest : public WindowFixture {
  protected:
    // How many pixels of a control's screen rectangle differ clearly between two frames.
    static int ChangedPixels(const RgbaImage& a, const RgbaImage& b, const Transform* control, int& area) {
        // The cast is unchecked, so the control must really have a RectTransform. Corners 0 and 2
        // are opposite, lowest and highest, and their world coordinates are used directly as
        // pixels.
        Vector3 corners[4];
        static_cast<const RectTransform*>(control)->GetWorldCorners(corners);
        // Clamped to the frame so that GetPixel is never asked for a pixel outside it.
        const int x0 = std::max(0, static_cast<int>(corners[0].x));
        const int y0 = std::max(0, static_cast<int>(corners[0].y));
        const int x1 = std::min(a.width, static_cast<int>(corners[2].x));
        const int y1 = std::min(a.height, static_cast<int>(corners[2].y));
        int changed = 0;
        // Each side is limited to zero by itself; otherwise two negative sides would multiply to a
        // positive area.
        area = std::max(0, x1 - x0) * std::max(0, y1 - y0);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Color32 p = a.GetPixel(x, y);
                const Color32 q = b.GetPixel(x, y);
                // The three channel differences are added up: 20 in each gives 60 and does not
                // count, 21 in each gives 63 and does. Slight shading differences are ignored this
                // way.
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++changed;
            }
        }
        return changed;
    }

    Testing::ScopedDataDirs dirs;
};

TEST_F(RacePixelTest, TheHudOfARaceShownThroughTheRaceEntryIsDrawnOverTheCircuit) {
    Localization::SetLanguage("English");
    Game::Content::SpriteAtlas::RegisterBuiltIn();
    Game::Content::RegisterBootScene();
    Game::Content::RegisterScreenScenes();
    Game::Content::RegisterCircuitScenes();
    Game::Content::RegisterRaceContent();
    auto boot = SceneManager::Get().LoadSceneAsync(Game::Content::kBootSceneName, LoadSceneMode::Additive);
    // At most 600 frames of 0.02 s, 12 simulated seconds, so a load that stalls fails the
    // assertion below instead of hanging the run.
    for (int i = 0; i < 600 && !boot->isDone(); ++i)
        window->RunFrame(0.02f);
    ASSERT_TRUE(boot->isDone());
    Game::Sounds::LoadData();

    std::string error;
    std::optional<Game::Content::RaceSetup> setup = Game::Content::RaceSetup::For("T1_R1", "", 0, 0, error);
    ASSERT_TRUE(setup.has_value()) << error;
    ASSERT_TRUE(Game::Content::RaceEntry::ShowRace(setup->Race, setup->UserCar));
    Game::RaceManager* race = Game::RaceManager::Instance();
    for (int i = 0; i < 600 && race->Mode() != Game::RaceManager::RaceMode::Race; ++i)
        window->RunFrame(0.02f);
    ASSERT_EQ(race->Mode(), Game::RaceManager::RaceMode::Race);
    // Into the race: the clock runs and the car is on the road.
    for (int i = 0; i < 300; ++i)
        window->RunFrame(0.02f);

    auto* hud = Game::Screens::GameHUDScreenController::ScreenController();
    ASSERT_NE(hud, nullptr);
    const auto& parts = hud->HUDView()->HUDParts();
    ASSERT_TRUE(parts.TextTime && parts.TextSpeed);
    // Both frames advance time by zero, so the clock and the cars should not move between them and
    // the difference comes from the HUD.
    const RgbaImage withHud = Frame(0.0f);
    hud->gameObject()->SetActive(false);
    const RgbaImage withoutHud = Frame(0.0f);

    // The timer's and the speed's texts (on their panel) stand out from the sky and road drawn behind them.
    for (const Text* text : {parts.TextTime.get(), parts.TextSpeed.get()}) {
        int area = 0;
        const int changed = ChangedPixels(withHud, withoutHud, text->transform(), area);
        // Guards the ratio below: with an area of 3, area / 4 is 0 and a single changed pixel
        // would pass.
        ASSERT_GT(area, 100) << text->gameObject()->name();
        EXPECT_GT(changed, area / 4) << text->gameObject()->name() << ": " << changed << " of " << area;
    }
}

}  // namespace
