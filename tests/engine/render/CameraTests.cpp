/*
 * Checks the camera's viewport arithmetic, its projections in both directions, its choice of main
 * camera and its clearing of a render target, and then the PNG encoder. Camera tests build objects
 * in a fresh World, set the screen size or a target texture, and compare results with values
 * worked out by hand. Projections are also tested as round trips: a point goes to viewport space
 * and back, and a ray through that viewport point must hit it again. Viewport and pixel
 * coordinates start at the bottom left, with depth in z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/RgbaImage.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/engine/render/PngTestUtil.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace Engine;

namespace {

class CameraTest : public ::testing::Test {
  protected:
    // Application state outlives a single test, so it is reset both here and in the destructor.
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
    cam->SetRect(Rect(0, 0.125f, 1, 0.75f));
    // 0.75 of 1536 rows is 1152, and the offset of 0.125 is 192 rows from the bottom.
    EXPECT_EQ(cam->pixelHeight(), 1152);
    EXPECT_EQ(cam->pixelRect(), Rect(0, 192, 2048, 1152));
    cam->SetRect(Rect(-0.5f, 0.5f, 1, 1));  // clamped to the target
    // In x the rect spans -0.5 to 0.5, of which 0 to 0.5 remains: 1024 of 2048 pixels. In y it
    // spans 0.5 to 1.5, of which the upper half remains: 768 rows starting at row 768.
    EXPECT_EQ(cam->pixelRect(), Rect(0, 768, 1024, 768));

    RenderTexture target(100, 50, 24);
    cam->SetTargetTexture(&target);
    cam->SetRect(Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(cam->pixelWidth(), 50);
    EXPECT_EQ(cam->pixelHeight(), 50);
    // The aspect follows the viewport, 50 by 50 pixels, and not the 100 by 50 texture.
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

TEST_F(CameraTest, TheTargetTextureIsAHandleThatReadsNullOnceTheTextureIsGone) {
    Camera* cam = MakeCamera("Cam");
    {
        RenderTexture target(8, 8, 16);
        cam->SetTargetTexture(&target);
        EXPECT_EQ(cam->targetTexture(), &target);
    }
    // The texture was a local that has left its scope. The camera must not keep a dangling pointer
    // to it.
    EXPECT_EQ(cam->targetTexture(), nullptr);
    EXPECT_EQ(cam->pixelWidth(), Screen::width());  // back to the screen

    auto shared = std::make_shared<RenderTexture>(8, 8, 16);
    cam->SetTargetTexture(shared.get());
    // The shared pointer still owns the memory, so this shows that destroying the texture is
    // enough to empty the handle.
    DestroyImmediate(shared.get());
    EXPECT_EQ(cam->targetTexture(), nullptr);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    Camera* plain = MakeCamera("Plain");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* disabled = MakeCamera("Disabled", "MainCamera");
    disabled->SetEnabled(false);
    Camera* inactive = MakeCamera("Inactive", "MainCamera");
    inactive->gameObject()->SetActive(false);
    Camera* main = MakeCamera("Main", "MainCamera");
    // A second match that is created later does not take over from the first.
    MakeCamera("Later", "MainCamera");
    EXPECT_EQ(Camera::main(), main);
    const std::vector<Camera*> all = Camera::allCameras();
    // Plain, Main and Later. The disabled and the inactive camera are left out, and the rest are
    // expected in the order they were created.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], plain);
    EXPECT_EQ(all[1], main);
    EXPECT_EQ(Camera::current(), nullptr);  // nothing is rendering
}

TEST_F(CameraTest, RenderClearsTheViewportOfItsTarget) {
    Camera* cam = MakeCamera("Cam");
    cam->SetBackgroundColor(Color(1, 0, 0, 1));
    RenderTexture target(4, 4, 32);
    cam->SetTargetTexture(&target);
    cam->SetRect(Rect(0, 0.5f, 1, 0.5f));  // the top half
    const auto before = target.version();
    cam->Render();
    EXPECT_GT(target.version(), before);
    // Row 0 is the bottom of the image, so the top half is rows 2 and 3. Row 1 lies outside the
    // viewport and keeps its zero colour and alpha.
    EXPECT_EQ(target.colorBuffer().GetPixel(0, 3).r, 255);
    EXPECT_EQ(target.colorBuffer().GetPixel(3, 2).r, 255);
    EXPECT_EQ(target.colorBuffer().GetPixel(0, 1).r, 0);
    EXPECT_EQ(target.colorBuffer().GetPixel(0, 1).a, 0);

    cam->SetClearFlags(CameraClearFlags::Depth);
    cam->SetBackgroundColor(Color(0, 0, 1, 1));
    cam->Render();
    // A depth-only clear leaves the colours alone. Had the new blue background been used, this
    // would read 255.
    EXPECT_EQ(target.colorBuffer().GetPixel(0, 3).b, 0);
}

// A turned perspective camera: the known edges of its view, then round trips of many points.
TEST_F(CameraTest, PerspectiveViewportPointsAndRaysRoundTrip) {
    Screen::SetSize(1600, 900);
    Camera* cam = MakeCamera("Cam");
    const float aspect = 1600.0f / 900.0f;
    // Tangent of half the vertical field of view, which is expected to be 60 degrees on a new
    // camera. At depth 10 the top edge is then about 5.77 above the axis, and the right edge is
    // that times the aspect, about 10.26.
    const float half = std::tan(30.0f * Mathf::Deg2Rad);

    // Looking along +Z from the origin: the view's centre, its top and right edges, a point behind.
    EXPECT_VEC3_NEAR(cam->WorldToViewportPoint(Vector3(0, 0, 10)), Vector3(0.5f, 0.5f, 10), 1e-5f);
    EXPECT_VEC3_NEAR(cam->WorldToViewportPoint(Vector3(0, 10 * half, 10)), Vector3(0.5f, 1, 10), 1e-5f);
    EXPECT_VEC3_NEAR(cam->WorldToViewportPoint(Vector3(10 * half * aspect, 0, 10)), Vector3(1, 0.5f, 10),
                     1e-5f);
    // Only the sign of z tells a point behind the camera from one in front.
    EXPECT_LT(cam->WorldToViewportPoint(Vector3(0, 0, -5)).z, 0.0f);
    // The viewport point (0.5, 1) scaled by 1600 by 900 gives (800, 900); the depth is not scaled.
    EXPECT_VEC3_NEAR(cam->WorldToScreenPoint(Vector3(0, 10 * half, 10)), Vector3(800, 900, 10), 1e-3f);

    cam->transform()->SetPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(10, 30, 5));
    for (const Vector3& point :
         {Vector3(3, 2, 12), Vector3(-2, 4, 9), Vector3(6, -1, 20), Vector3(1.2f, 2.1f, 3.6f)}) {
        const Vector3 v = cam->WorldToViewportPoint(point);
        // The inverse needs the depth in v.z, since x and y alone describe a whole line of points.
        EXPECT_VEC3_NEAR(cam->ViewportToWorldPoint(v), point, 1e-3f);
        const Ray ray = cam->ViewportPointToRay(v);
        // The ray starts on the near plane and passes through the point.
        EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane(), 1e-4f);
        const Vector3 toPoint = point - ray.origin;
        EXPECT_VEC3_NEAR(ray.direction, toPoint.normalized(), 1e-4f);
        // Moving along the ray may change the depth but not the place on the screen, so only x and
        // y are compared.
        const Vector3 back = cam->WorldToViewportPoint(ray.GetPoint(50));
        EXPECT_NEAR(back.x, v.x, 1e-4f);
        EXPECT_NEAR(back.y, v.y, 1e-4f);
    }
    // The centre ray runs along the camera's forward axis.
    EXPECT_VEC3_NEAR(cam->ViewportPointToRay(Vector3(0.5f, 0.5f, 0)).direction, cam->transform()->forward(),
                     1e-5f);
}

TEST_F(CameraTest, OrthographicViewportPointsAndRaysRoundTrip) {
    Camera* cam = MakeCamera("Ortho");
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);
    cam->SetAspect(2);
    // The size is half the view's height, so it reaches 5 up and, at aspect 2, 10 sideways: (10,
    // 5) is the top right corner. Depth plays no part in x and y, as the point at 300 shows.
    EXPECT_VEC3_NEAR(cam->WorldToViewportPoint(Vector3(10, 5, 7)), Vector3(1, 1, 7), 1e-5f);
    EXPECT_VEC3_NEAR(cam->WorldToViewportPoint(Vector3(-10, -5, 300)), Vector3(0, 0, 300), 1e-4f);

    cam->transform()->SetPositionAndRotation(Vector3(0, 20, 0), Quaternion::Euler(90, 0, 0));  // looking down
    for (const Vector3& v : {Vector3(0.25f, 0.75f, 4), Vector3(0.5f, 0.5f, 10), Vector3(1, 0, 19.5f)}) {
        const Vector3 point = cam->ViewportToWorldPoint(v);
        EXPECT_VEC3_NEAR(cam->WorldToViewportPoint(point), v, 1e-4f);
        const Ray ray = cam->ViewportPointToRay(v);
        // Every ray is parallel to the view direction, from the near plane.
        EXPECT_VEC3_NEAR(ray.direction, Vector3(0, -1, 0), 1e-5f);
        // The camera is at height 20 looking down, so the near plane lies below it by the near
        // distance. The ray starts straight above the point, with equal x and z.
        EXPECT_NEAR(ray.origin.y, 20 - cam->nearClipPlane(), 1e-4f);
        EXPECT_NEAR(ray.origin.x, point.x, 1e-4f);
        EXPECT_NEAR(ray.origin.z, point.z, 1e-4f);
    }
}

TEST_F(CameraTest, SetMatricesAreKeptUntilReset) {
    Camera* cam = MakeCamera("Cam");
    const Matrix4x4 fixedView = Matrix4x4::Translate(Vector3(0, 0, -4));
    const Matrix4x4 fixedProjection = Matrix4x4::Perspective(90, 1, 1, 10);
    cam->SetWorldToCameraMatrix(fixedView);
    cam->SetProjectionMatrix(fixedProjection);
    // Both changes would alter the computed matrices. The ones set by hand must win over them.
    cam->transform()->SetPosition(Vector3(100, 0, 0));
    cam->SetFieldOfView(20);
    EXPECT_EQ(cam->worldToCameraMatrix(), fixedView);
    EXPECT_EQ(cam->projectionMatrix(), fixedProjection);
    // The set view looks down -Z from z = 4: (0, 0, -6) is 10 ahead, on the far plane's centre.
    EXPECT_VEC3_NEAR(cam->WorldToViewportPoint(Vector3(0, 0, -6)), Vector3(0.5f, 0.5f, 10), 1e-5f);

    cam->ResetWorldToCameraMatrix();
    cam->ResetProjectionMatrix();
    // The view follows the transform again, now at x = 100. A point 5 ahead along world +Z comes
    // out at z = -5, because camera space looks down -Z.
    EXPECT_VEC3_NEAR(cam->worldToCameraMatrix().MultiplyPoint3x4(Vector3(100, 0, 5)), Vector3(0, 0, -5),
                     1e-5f);
    // The field of view of 20, set while the fixed matrix was in force, was remembered and takes
    // effect now.
    EXPECT_EQ(cam->projectionMatrix(), Matrix4x4::Perspective(20, cam->aspect(), 0.3f, 1000));
}

TEST(PngTest, EncodesRgbaRowsTopFirstWithValidChunks) {
    RgbaImage image(3, 2);
    image.SetPixel(0, 0, Color32(255, 0, 0, 255));  // bottom left
    image.SetPixel(2, 1, Color32(0, 0, 255, 128));  // top right
    const std::vector<std::uint8_t> png = EncodeToPNG(image);
    // The image counts rows from the bottom and PNG from the top, so pixel (2, 1) of this two-row
    // image is found in decoded row 0, and (0, 0) in row 1.
    const auto decoded = Testing::DecodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3u);
    EXPECT_EQ(decoded->height, 2u);
    const Color32 topRight = decoded->rowsTopFirst[0][2];
    EXPECT_EQ(topRight.b, 255);
    EXPECT_EQ(topRight.a, 128);
    const Color32 bottomLeft = decoded->rowsTopFirst[1][0];
    EXPECT_EQ(bottomLeft.r, 255);
    // A pixel that was never set stays transparent.
    EXPECT_EQ(decoded->rowsTopFirst[1][1].a, 0);

    // An image without pixels gives no bytes at all, not a PNG of size zero.
    EXPECT_TRUE(EncodeToPNG(RgbaImage()).empty());
}

}  // namespace
