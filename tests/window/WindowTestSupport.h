#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backends/GameWindow.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/render/Mesh.h"
#include "engine/render/RgbaImage.h"

namespace Engine::WindowTest {

// A world shown in a hidden window of 960 x 541 pixels (half the UI's reference size, so a canvas with a
// scaler draws half a pixel per unit), drawn with the window backend and read back.
//
// The tests need a display: ctest runs each under an X server of its own (scripts/xvfb-exec). Run by hand
// without one, they fail saying so; they never skip.
class WindowFixture : public ::testing::Test {
  protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 541;

    void SetUp() override {
        Application::ResetForTests();
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            GTEST_FAIL()
                << "no display: the window tests draw into real windows. ctest runs each under an X "
                   "server of its own; by hand, run them as scripts/xvfb-exec build/asan/tests/window_tests";
        }
        WindowSettings settings;
        settings.title = "window test";
        settings.width = kWidth;
        settings.height = kHeight;
        settings.hidden = true;
        settings.vsync = false;
        settings.paceFrames = false;
        std::string error;
        window = GameWindow::Open(world, settings, error);
        ASSERT_NE(window, nullptr) << error;
    }
    void TearDown() override {
        window.reset();
        Application::ResetForTests();
    }

    // One frame of a sixtieth of a second, and what it drew. With DRIFT_TEST_SCREENSHOTS=DIR set, the frame
    // is also written to DIR as a PNG named after the test, for a look by eye.
    RgbaImage Frame(float seconds = 1.0f / 60.0f) {
        window->RunFrame(seconds);
        RgbaImage frame = window->ReadFrame();
        if (const char* dir = std::getenv("DRIFT_TEST_SCREENSHOTS"); dir != nullptr && *dir != '\0') {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".png";
            std::string error;
            window->WriteScreenshot(std::filesystem::path(dir) / name, error);
        }
        return frame;
    }

    World world{std::make_unique<ManualRealClock>()};
    std::unique_ptr<GameWindow> window;
};

inline ::testing::AssertionResult ColorNear(const char* ae, const char* be, const char*, Color32 a, Color32 b,
                                            int tolerance) {
    auto off = [tolerance](int x, int y) { return std::abs(x - y) > tolerance; };
    if (!off(a.r, b.r) && !off(a.g, b.g) && !off(a.b, b.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ae << " is (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ") but " << be << " is ("
           << int(b.r) << ", " << int(b.g) << ", " << int(b.b) << "), beyond " << tolerance;
}

// A cube of side `size` centred on the origin, each face with its outward normal and clockwise as seen from
// outside, every vertex of `color`.
inline std::shared_ptr<Mesh> CubeMesh(float size, Color32 color) {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<int> triangles;
    const float h = size * 0.5f;
    struct Face {
        Vector3 normal;
        Vector3 up;
    };
    const Face faces[] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                          {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        // Seen from outside, looking along -normal: right = up x forward in this left-handed frame.
        const Vector3 right = Vector3::Cross(f.up, -f.normal);
        const Vector3 c = f.normal * h;
        const int base = static_cast<int>(positions.size());
        for (const Vector3 corner : {c - right * h - f.up * h, c - right * h + f.up * h,
                                     c + right * h + f.up * h, c + right * h - f.up * h}) {
            positions.push_back(corner);
            normals.push_back(f.normal);
        }
        for (const int k : {0, 1, 2, 0, 2, 3})
            triangles.push_back(base + k);
    }
    auto mesh = std::make_shared<Mesh>("Cube");
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetColors(std::vector<Color32>(positions.size(), color));
    mesh->SetTriangles(triangles);
    return mesh;
}

}  // namespace Engine::WindowTest

#define EXPECT_COLOR_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::Engine::WindowTest::ColorNear, a, b, tol)
