#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::Content::AdOverlay {

// Stand-in ads draw above every screen: screens sort by their channel, popups from 10000 up, one per open
// popup.
inline constexpr std::int32_t kBannerSortingOrder = 30000;
inline constexpr std::int32_t kCardSortingOrder = 30001;

// A root canvas of its own, scaled to the reference screen and kept across scene loads.
Engine::GameObject* MakeCanvas(std::string name, std::int32_t sortingOrder);

// A rectangle under `parent` spanning the anchors, with the pivot and size given.
Engine::RectTransform* MakeRect(std::string name, Engine::Transform* parent, Engine::Vector2 anchorMin,
                                Engine::Vector2 anchorMax, Engine::Vector2 size,
                                Engine::Vector2 position = {});

// A centred text on a rectangle of its own.
Engine::Text* MakeText(std::string name, Engine::Transform* parent, std::string text, int fontSize,
                       Engine::Vector2 anchor, Engine::Vector2 size, Engine::Color color);

}  // namespace Game::Content::AdOverlay
