/*
 * Builds the bare pieces of an overlay: a root canvas, rectangles and text labels. The canvas has
 * no parent, while rectangles and labels hang on the transform the caller passes in. MakeText
 * takes its rectangle from MakeRect, and nothing is remembered between calls.
 */
#include "content/ads/StandInAdOverlay.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace Game::Content::AdOverlay {

Engine::GameObject* MakeCanvas(std::string name, std::int32_t sortingOrder) {
    Engine::GameObject* root = Engine::GameObject::CreateWith<Engine::RectTransform>(std::move(name));
    Engine::DontDestroyOnLoad(root);
    root->AddComponent<Engine::Canvas>()->SetSortingOrder(sortingOrder);
    root->AddComponent<Engine::CanvasScaler>();
    return root;
}

Engine::RectTransform* MakeRect(std::string name, Engine::Transform* parent, Engine::Vector2 anchorMin,
                                Engine::Vector2 anchorMax, Engine::Vector2 size, Engine::Vector2 position) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(std::move(name), parent);
    // The cast holds because CreateWith made this object with a RectTransform as its transform.
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Engine::Text* MakeText(std::string name, Engine::Transform* parent, std::string text, int fontSize,
                       Engine::Vector2 anchor, Engine::Vector2 size, Engine::Color color) {
    // One anchor serves as both minimum and maximum, so the label is pinned to a point instead of
    // stretching with its parent.
    Engine::RectTransform* rect = MakeRect(std::move(name), parent, anchor, anchor, size);
    auto* label = rect->gameObject()->AddComponent<Engine::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::TextAnchor::MiddleCenter);
    label->SetColor(color);
    // The label takes no pointer hits, which leaves them to whatever lies under it.
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace Game::Content::AdOverlay
