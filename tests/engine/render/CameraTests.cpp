#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/PngTestUtil.h"

using namespace Engine;

namespace {

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() : world(std::make_unique<ManualRealClock>()) { Application::ResetForTests(); }
    ~CameraTest() override { Application::ResetForTests(); }

    Camera* MakeCamera(const char* name, const char* tag = "Untagged") {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        return go->AddComponent<Camera>();
    }

    World world;
};

TEST_F(CameraTest, PixelSizeIsTheViewportOfTheScreenOrOfTheTargetTexture) {
    Screen::SetSize(2048, 1536);
    Camera* cam = MakeCamera("Cam");
    EXPECT_EQ(cam->pixelWidth(), 2048);
    EXPECT_EQ(cam->pixelHeight(), 1536);
    cam->rect = Rect(0, 0.125f, 1, 0.75f);
    EXPECT_EQ(cam->pixelHeight(), 1152);
    EXPECT_EQ(cam->pixelRect(), Rect(0, 192, 2048, 1152));
    cam->rect = Rect(-0.5f, 0.5f, 1, 1);  // clamped to the target
    EXPECT_EQ(cam->pixelRect(), Rect(0, 768, 1024, 768));

    RenderTexture target(100, 50, 24);
    cam->targetTexture = &target;
    cam->rect = Rect(0, 0, 0.5f, 1);
    EXPECT_EQ(cam->pixelWidth(), 50);
    EXPECT_EQ(cam->pixelHeight(), 50);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    Camera* plain = MakeCamera("Plain");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* disabled = MakeCamera("Disabled", "MainCamera");
    disabled->SetEnabled(false);
    Camera* inactive = MakeCamera("Inactive", "MainCamera");
    inactive->gameObject()->SetActive(false);
    Camera* main = MakeCamera("Main", "MainCamera");
    MakeCamera("Later", "MainCamera");
    EXPECT_EQ(Camera::main(), main);
    const std::vector<Camera*> all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], plain);
    EXPECT_EQ(all[1], main);
}

TEST_F(CameraTest, RenderClearsTheViewportOfItsTarget) {
    Camera* cam = MakeCamera("Cam");
    cam->backgroundColor = Color(1, 0, 0, 1);
    RenderTexture target(4, 4, 32);
    cam->targetTexture = &target;
    cam->rect = Rect(0, 0.5f, 1, 0.5f);  // the top half
    cam->Render();
    EXPECT_EQ(target.color().GetPixel(0, 3).r, 255);
    EXPECT_EQ(target.color().GetPixel(3, 2).r, 255);
    EXPECT_EQ(target.color().GetPixel(0, 1).r, 0);
    EXPECT_EQ(target.color().GetPixel(0, 1).a, 0);

    cam->clearFlags = CameraClearFlags::Depth;
    cam->backgroundColor = Color(0, 0, 1, 1);
    cam->Render();
    EXPECT_EQ(target.color().GetPixel(0, 3).b, 0);
}

TEST(PngTest, EncodesRgbaRowsTopFirstWithValidChunks) {
    Texture2D image(3, 2);
    image.SetPixel(0, 0, Color32(255, 0, 0, 255));  // bottom left
    image.SetPixel(2, 1, Color32(0, 0, 255, 128));  // top right
    const std::vector<std::uint8_t> png = EncodeToPNG(image);
    const auto decoded = Testing::DecodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3u);
    EXPECT_EQ(decoded->height, 2u);
    const Color32 topRight = decoded->rowsTopFirst[0][2];
    EXPECT_EQ(topRight.b, 255);
    EXPECT_EQ(topRight.a, 128);
    const Color32 bottomLeft = decoded->rowsTopFirst[1][0];
    EXPECT_EQ(bottomLeft.r, 255);
    EXPECT_EQ(decoded->rowsTopFirst[1][1].a, 0);

    EXPECT_TRUE(EncodeToPNG(Texture2D()).empty());
}

}  // namespace
