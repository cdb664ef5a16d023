/*
 * Measures how much taller the screen is than a 16:9 frame and narrows the cameras' viewports to a
 * centred band of that shape. Init applies this at once and subscribes the same step to scene
 * loads, so that cameras arriving with a new scene are fitted too.
 */
#include "framework/core/iPhoneXUIFit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"

namespace {
// The world whose scene-loaded notification Init subscribed to, and the handler's token there.
std::uint64_t g_subscribedRun = 0;
Engine::Event<Engine::SceneHandle, Engine::LoadSceneMode>::Token g_token = 0;
}  // namespace

float iPhoneXUIFit::VCropSize() {
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    if (!(height > 0)) return 0.0f;
    // A portrait screen of 1080 by 2400 gives 1 - 1920 / 2400 = 0.2, which FixCameras turns into
    // the rectangle (0, 0.1, 1, 0.8). A screen squatter than 16:9 gives a negative value, which is
    // held at 0.
    const float k =
        Engine::Screen::orientation() == Engine::ScreenOrientation::LandscapeLeft ? 0.5625f : 1.7777778f;
    return std::max(0.0f, 1.0f - k * width / height);
}

void iPhoneXUIFit::ApplyRectToCameras(const Engine::Rect& nextCamRect) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) return;
    std::vector<Engine::Camera*> cameras;
    world->FindObjectsOfType<Engine::Camera>(cameras, true);
    for (Engine::Camera* camera : cameras) {
        if (camera->gameObject()->name() != "BlackCamera") camera->SetRect(nextCamRect);
    }
}

void iPhoneXUIFit::FixCameras() {
    const float c = VCropSize();
    ApplyRectToCameras(Engine::Rect(0.0f, c * 0.5f, 1.0f, 1.0f - c));
}

void iPhoneXUIFit::UndoFixCameras() {
    ApplyRectToCameras(Engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
}

void iPhoneXUIFit::Init() {
    FixCameras();
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) return;
    auto& loaded = Engine::SceneManager::Get().sceneLoaded;
    // The token belongs to the world it was obtained in, so it is removed only there. Without the
    // removal a repeated Init would leave two handlers.
    if (g_subscribedRun == world->runId()) loaded.Remove(g_token);
    g_token = loaded.Add(&iPhoneXUIFit::OnLevelFinishedLoading);
    g_subscribedRun = world->runId();
}

void iPhoneXUIFit::OnLevelFinishedLoading(Engine::SceneHandle /*scene*/, Engine::LoadSceneMode /*mode*/) {
    FixCameras();
}
