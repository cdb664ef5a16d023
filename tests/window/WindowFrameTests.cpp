/*
 * Checks what a window makes of the world's frames: poses between fixed steps, screenshots on
 * disk, UI without a camera, and the return to the headless backend once the window is gone. The
 * tests build a small scene, draw it with Frame, then read back pixels or the renderer's counters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UI.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/render/PngTestUtil.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/window/WindowTestSupport.h"

using namespace Engine;
using namespace Engine::WindowTest;

namespace {

class WindowFrameTest : public WindowFixture {};

// Moves its object one unit along X in every fixed step.
class StepMover : public Behaviour {
  public:
    // Runs only in fixed steps, so the object's own position is a whole number of units after any
    // frame.
    void FixedUpdate() override {
        transform()->SetLocalPosition(transform()->localPosition() + Vector3(1, 0, 0));
    }
};

// The middle of the white pixels on the middle row.
std::optional<float> WhiteCentreX(const RgbaImage& frame) {
    // -1 means no white pixel has been found yet.
    int first = -1;
    int last = -1;
    for (int x = 0; x < frame.width; ++x) {
        // Looks at red alone, which is enough while the box is the only thing in the scene with
        // full red.
        if (frame.GetPixel(x, frame.height / 2).r == 255) {
            if (first < 0) first = x;
            last = x;
        }
    }
    if (first < 0) return std::nullopt;
    // The added 1 takes in the full width of the last pixel: for 10 to 19 the edges are 10 and 20,
    // and (10 + 19 + 1) / 2 gives 15.
    return (static_cast<float>(first) + static_cast<float>(last) + 1.0f) * 0.5f;
}

TEST_F(WindowFrameTest, MotionOfFixedStepsIsDrawnBetweenTheStepsWhileTheModelKeepsItsPose) {
    // A power of two is exact in floating point, so one and a half steps cannot round to a
    // different number of steps.
    constexpr float kStep = 1.0f / 64.0f;
    world.time().fixedDeltaTime = kStep;
    Camera* camera = Testing::MakeCamera("Camera", Vector3(0, 0, -10));
    MeshRenderer* box = Testing::MakeRenderer(
        "Box", Vector3::zero(), Material::Create(Shader::kUnlitVertexColor), Testing::QuadMesh(1));
    box->gameObject()->AddComponent<StepMover>();

    // One and a half steps: one step ran (0 -> 1), half of the next is banked.
    const RgbaImage frame = Frame(1.5f * kStep);
    EXPECT_FLOAT_EQ(box->transform()->position().x, 1.0f);
    const std::optional<float> drawn = WhiteCentreX(frame);
    ASSERT_TRUE(drawn.has_value());
    // The picture must be within a pixel of x = 0.5, halfway between the poses. The next check
    // keeps it over 10 pixels from x = 1, so drawing the model's own pose cannot pass.
    EXPECT_NEAR(*drawn, camera->WorldToScreenPoint(Vector3(0.5f, 0, 0)).x, 1.0f);
    EXPECT_GT(std::fabs(*drawn - camera->WorldToScreenPoint(Vector3(1.0f, 0, 0)).x), 10.0f);
}

TEST_F(WindowFrameTest, AScreenshotIsTheLastFrameAsAPng) {
    Camera* camera = Testing::MakeCamera("Camera");
    camera->SetBackgroundColor(Color(1, 0.5f, 0));
    // Only the left half belongs to the camera, so a picture mirrored sideways would show up in
    // the corner checks.
    camera->SetRect(Rect(0, 0, 0.5f, 1));
    const RgbaImage frame = Frame();
    const Testing::TempDir dir;  // a directory of its own, so runs side by side never share the file
    // Nothing here creates "shots"; writing the screenshot has to.
    const std::filesystem::path file = dir / "shots" / "frame.png";
    std::string error;
    ASSERT_TRUE(window->WriteScreenshot(file, error)) << error;
    const std::optional<std::string> bytes = ReadFile(file);
    ASSERT_TRUE(bytes.has_value());
    const auto png = Testing::DecodePng(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(png->height, static_cast<std::uint32_t>(kHeight));
    // PNG rows run from the top; the left half is the camera's orange, the right half black, all opaque.
    EXPECT_EQ(png->rowsTopFirst[0][0], Color32(255, 128, 0, 255));
    EXPECT_EQ(png->rowsTopFirst[kHeight - 1][kWidth - 1], Color32(0, 0, 0, 255));
    // GetPixel counts rows from the bottom, so the file's first row is the frame's row kHeight -
    // 1.
    EXPECT_EQ(png->rowsTopFirst[0][0], frame.GetPixel(0, kHeight - 1));
}

TEST_F(WindowFrameTest, ClosingTheWindowGivesTheWorldItsHeadlessBackendBack) {
    Testing::MakeCamera("Camera");
    Frame();
    EXPECT_GE(window->renderer().framesDrawn(), 1u);
    // Destroys the window while the world lives on; the system is asked for its headless backend
    // only afterwards.
    window.reset();
    RenderSystem& system = world.Service<RenderSystem>();
    ASSERT_NE(system.headless(), nullptr);
    world.Tick(1.0f / 60.0f);
    // One tick with one camera leaves one draw list, which shows that the tick was drawn by the
    // headless backend.
    EXPECT_EQ(system.headless()->lists().size(), 1u);
}

TEST_F(WindowFrameTest, TheUiIsDrawnWithoutAnyCamera) {
    GameObject* root = GameObject::CreateWith<RectTransform>("Canvas");
    root->AddComponent<Canvas>();
    GameObject* go = GameObject::CreateWith<RectTransform>("Box", root->transform());
    go->AddComponent<Image>()->SetColor(Color::green());
    EXPECT_EQ(Frame().GetPixel(kWidth / 2, kHeight / 2), Color32(0, 255, 0, 255));
    // The counters describe the frame drawn just above: no camera took part, and the single image
    // cost one draw call.
    EXPECT_EQ(window->renderer().lastFrame().cameras, 0);
    EXPECT_EQ(window->renderer().lastFrame().uiDrawCalls, 1);
}

}  // namespace
