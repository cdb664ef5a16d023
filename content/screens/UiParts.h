#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITypes.h"

namespace Engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine

namespace TessaroPlatform::UI {
class ControlInput;
class ImageLooper;
enum class ButtonActionId;
}  // namespace TessaroPlatform::UI

namespace Game::Content::UiParts {

// The small vocabulary the screen builders lay out with. Positions and sizes are canvas units of the
// 1920 x 1082 reference; `anchor` is both anchors (the point of the parent the position counts from) and the
// pivot.

struct Place {
    Engine::Vector2 anchor{0.5f, 0.5f};
    Engine::Vector2 position;
    Engine::Vector2 size;
};

// The same with a pivot of its own (a corner glow centred on the screen's corner).
Engine::GameObject* RectPivot(const std::string& name, Engine::Transform* parent, const Place& place,
                              const Engine::Vector2& pivot);

// Anchor points by name.
inline constexpr Engine::Vector2 kCentre{0.5f, 0.5f};
inline constexpr Engine::Vector2 kTop{0.5f, 1.0f};
inline constexpr Engine::Vector2 kBottom{0.5f, 0.0f};
inline constexpr Engine::Vector2 kTopLeft{0.0f, 1.0f};
inline constexpr Engine::Vector2 kTopRight{1.0f, 1.0f};
inline constexpr Engine::Vector2 kBottomLeft{0.0f, 0.0f};
inline constexpr Engine::Vector2 kBottomRight{1.0f, 0.0f};
inline constexpr Engine::Vector2 kLeft{0.0f, 0.5f};
inline constexpr Engine::Vector2 kRight{1.0f, 0.5f};

// A UI object placed in its parent.
Engine::GameObject* Rect(const std::string& name, Engine::Transform* parent, const Place& place);
// A UI object stretched over its whole parent.
Engine::GameObject* Stretch(const std::string& name, Engine::Transform* parent);
Engine::RectTransform* RectOf(Engine::GameObject* object);

// An image of the sprite at `spritePath` (a plain rectangle when the path is empty), tinted by `color`;
// sliced when the sprite has a nine-slice border. Images take no hits unless `raycast`.
Engine::Image* AddImage(Engine::GameObject* object, std::string_view spritePath,
                        const Engine::Color& color = Engine::Color::white(), bool raycast = false);
// A horizontal fill from the left edge, at `fill`.
Engine::Image* AddFilledImage(Engine::GameObject* object, std::string_view spritePath, float fill,
                              const Engine::Color& color = Engine::Color::white());
// A button: its image (raycast target and the selectable's target), a selectable for the disabled look and
// the control, whose click plays the sound of `action`.
TessaroPlatform::UI::ControlInput* AddButton(Engine::GameObject* object, std::string_view spritePath,
                                             TessaroPlatform::UI::ButtonActionId action);
// A sprite animator on a new image of the object, playing the frames of `animationPath`.
TessaroPlatform::UI::ImageLooper* AddLooper(Engine::GameObject* object, std::string_view animationPath,
                                            int fps, const Engine::Color& color = Engine::Color::white());
Engine::Text* AddText(Engine::GameObject* object, const std::string& text, int fontSize,
                      Engine::TextAnchor alignment, const Engine::Color& color = Engine::Color::white(),
                      bool bold = true);

}  // namespace Game::Content::UiParts
