#pragma once
// The race HUD's scene loaded on its own in a world with the tween and instance managers, the built-in
// sprites and the English texts, for the view's tests; frames of 0.02 s on a manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/art/SpriteAtlas.h"
#include "content/screens/GameHUDScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/TweenManager.h"
#include "game/screens/GameHUDScreenView.h"

namespace Game::Testing {

// A rectangle of the screen in pixels, from an object's world corners.
struct PixelRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool Overlaps(const PixelRect& o) const {
        return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax;
    }
    bool Inside(float width, float height) const {
        return xMin >= 0 && yMin >= 0 && xMax <= width && yMax <= height;
    }
};

inline PixelRect PixelsOf(const Engine::GameObject* object) {
    const auto* rect = static_cast<const Engine::RectTransform*>(object->transform());
    Engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    PixelRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Engine::Vector3& c : corners) {
        r.xMin = std::min(r.xMin, c.x);
        r.yMin = std::min(r.yMin, c.y);
        r.xMax = std::max(r.xMax, c.x);
        r.yMax = std::max(r.yMax, c.y);
    }
    return r;
}

// The first object of that name below `root` (inactive ones too).
inline Engine::GameObject* FindBelow(Engine::GameObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (std::size_t i = 0; i < root->transform()->childCount(); ++i) {
        if (Engine::GameObject* found = FindBelow(root->transform()->GetChild(i)->gameObject(), name))
            return found;
    }
    return nullptr;
}

class HUDViewTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.02f;

    HUDViewTest() {
        Engine::Screen::SetSize(1920, 1080);
        Content::SpriteAtlas::RegisterBuiltIn();
        Engine::Localization::SetLanguage("English");
        tweens =
            Engine::GameObject::Create("TweenManager")->AddComponent<TessaroPlatform::UI::TweenManager>();
        Engine::GameObject::Create("InstanceManager")
            ->AddComponent<TessaroPlatform::Instancing::InstanceManager>();
        Content::RegisterGameHUDScene();
        Engine::LogCapture log;
        auto load = Engine::SceneManager::Get().LoadSceneAsync(Content::kGameHUDSceneName);
        for (int i = 0; i < 10 && !load->isDone(); ++i)
            Frame();
        for (Engine::GameObject* root : Engine::SceneManager::Get().GetRootGameObjects(load->scene())) {
            if (root->name() == "ScreenObjects") screenObjects = root;
        }
        if (screenObjects != nullptr)
            screenObjects->GetComponentsInChildren<Screens::GameHUDScreenView>(views, true);
        view = views.empty() ? nullptr : views.front();
        buildWarnings = log.Count(Engine::LogType::Warning) + log.Count(Engine::LogType::Error);
    }
    ~HUDViewTest() override { Engine::Screen::SetSize(1920, 1080); }

    void Frame() { world.Tick(kFrame); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    const Screens::GameHUDScreenView::Parts& Parts() const { return view->HUDParts(); }
    Engine::GameObject* Find(const std::string& name) const { return FindBelow(screenObjects, name); }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    TessaroPlatform::UI::TweenManager* tweens = nullptr;
    Engine::GameObject* screenObjects = nullptr;
    std::vector<Screens::GameHUDScreenView*> views;
    Screens::GameHUDScreenView* view = nullptr;
    // Warnings and errors while the scene was built (a sprite it names that the atlas lacks, say).
    std::size_t buildWarnings = 0;
};

}  // namespace Game::Testing
