/*
 * Shared ground for the UI tests: a fixture that owns a world, helpers that build canvases,
 * rectangles and images in it, and tools to record events and compare points. Tests derive from
 * UiFixture, build a tree with the Make functions and then tick the world or call components
 * directly.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/UI.h"

namespace Engine::UiTest {

// A world with a 1920 x 1080 screen and helpers to build UI trees.
class UiFixture : public ::testing::Test {
  protected:
    // Members are initialised before a constructor's body, so the world already exists when this
    // reset runs. The destructor's reset likewise runs while the world is still alive.
    UiFixture() { Application::ResetForTests(); }
    ~UiFixture() override { Application::ResetForTests(); }

    // Lives in the base class so that derived fixtures can create objects in their own member
    // initialisers.
    World world{std::make_unique<ManualRealClock>()};

    // A root canvas (scale factor 1 unless a scaler is added): its rectangle is the screen, centred.
    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }

    // A rectangle anchored at its parent's centre.
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 position,
                                   Vector2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        // The cast relies on CreateWith<RectTransform> above; an object with a plain Transform
        // must not reach it.
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchoredPosition(position);
        // The size delta is the size itself only while the anchors share one point. Stretching
        // them later makes it an addition to the parent's size.
        rt->SetSizeDelta(size);
        return rt;
    }

    // A rectangle with an image (a hit target).
    static Image* MakeImage(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
        return MakeRect(name, parent, position, size)->gameObject()->AddComponent<Image>();
    }

    static Vector2 Center(const RectTransform* rt) {
        Vector3 c[4];
        rt->GetWorldCorners(c);
        // The midpoint of the diagonal from corner 0 to corner 2 is the centre whatever the pivot.
        return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    }
};

// Writes "<label>.<Kind>" for every event an object's trigger receives.
inline EventTrigger* Record(GameObject* go, std::vector<std::string>& journal, std::string label = "") {
    // Indexed by the EventTriggerType value, so the order must match that enum, with Cancel as the
    // last entry.
    static const char* kNames[] = {"Enter",    "Exit",      "Down",           "Up",     "Click",    "Drag",
                                   "Drop",     "Scroll",    "UpdateSelected", "Select", "Deselect", "Move",
                                   "InitDrag", "BeginDrag", "EndDrag",        "Submit", "Cancel"};
    if (label.empty()) label = go->name();
    auto* trigger = go->AddComponent<EventTrigger>();
    for (int i = 0; i <= static_cast<int>(EventTriggerType::Cancel); ++i) {
        // The journal is captured by reference and must outlive the trigger; the label and index
        // are copied.
        trigger->AddTrigger(static_cast<EventTriggerType>(i), [&journal, label, i](BaseEventData&) {
            journal.push_back(label + "." + kNames[i]);
        });
    }
    return trigger;
}

inline ::testing::AssertionResult Near2(const char* ae, const char* be, const char*, const Vector2& a,
                                        const Vector2& b, float tol) {
    // The bound is inclusive, so a tolerance of 0 demands equality. A NaN coordinate fails the
    // comparison and is reported as a mismatch.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ae << " = (" << a.x << ", " << a.y << ") but " << be << " = (" << b.x << ", " << b.y << ")";
}

}  // namespace Engine::UiTest

#define EXPECT_VEC2_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::Engine::UiTest::Near2, a, b, tol)
