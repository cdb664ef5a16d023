/*
 * Builds the UI objects that screen layouts are made of. Rect and Stretch create an object and
 * place it, and the Add functions attach components to an object that already exists. Filled
 * images, buttons and loopers go through AddImage first, then change what differs.
 */
#include "content/screens/UiParts.h"

#include "content/art/SpriteFrames.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/IControlInput.h"
#include "framework/ui/ImageAnimators.h"

namespace Game::Content::UiParts {

// Both anchors are the same point, so the size delta is the object's full size. The pivot is that
// point too: with kTopRight and position (-20, -20), the object's top right corner sits 20 units
// in from the parent's right and top edges.
Engine::GameObject* Rect(const std::string& name, Engine::Transform* parent, const Place& place) {
    Engine::GameObject* object = Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent);
    Engine::RectTransform* rect = RectOf(object);
    rect->SetAnchors(place.anchor, place.anchor);
    rect->SetPivot(place.anchor);
    rect->SetAnchoredPosition(place.position);
    rect->SetSizeDelta(place.size);
    return object;
}

Engine::GameObject* RectPivot(const std::string& name, Engine::Transform* parent, const Place& place,
                              const Engine::Vector2& pivot) {
    Engine::GameObject* object = Rect(name, parent, place);
    // Runs after Rect, which has set the pivot to the anchor. A kTopLeft anchor with a kCentre
    // pivot and zero position puts the object's middle on the parent's corner.
    RectOf(object)->SetPivot(pivot);
    return object;
}

Engine::GameObject* Stretch(const std::string& name, Engine::Transform* parent) {
    Engine::GameObject* object = Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent);
    Engine::RectTransform* rect = RectOf(object);
    rect->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(1, 1));
    rect->SetPivot(kCentre);
    rect->SetAnchoredPosition(Engine::Vector2());
    // With the anchors on opposite corners the size delta is added to the parent's size, so zero
    // means an exact fit.
    rect->SetSizeDelta(Engine::Vector2());
    return object;
}

Engine::RectTransform* RectOf(Engine::GameObject* object) {
    // The cast is unchecked: the object must have been created with a RectTransform, as Rect and
    // Stretch do.
    return static_cast<Engine::RectTransform*>(object->transform());
}

Engine::Image* AddImage(Engine::GameObject* object, std::string_view spritePath, const Engine::Color& color,
                        bool raycast) {
    auto* image = object->AddComponent<Engine::Image>();
    if (!spritePath.empty()) {
        Engine::Sprite* sprite = Engine::Resources::LoadSprite(spritePath);
        image->SetSprite(sprite);
        // Slicing keeps the sprite's borders from stretching with the rect.
        if (sprite != nullptr && sprite->border() != Engine::Vector4())
            image->SetType(Engine::Image::Type::Sliced);
    }
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

Engine::Image* AddFilledImage(Engine::GameObject* object, std::string_view spritePath, float fill,
                              const Engine::Color& color) {
    Engine::Image* image = AddImage(object, spritePath, color);
    // Set after AddImage, which may have chosen Sliced. A fill of 0.25 shows the left quarter.
    image->SetType(Engine::Image::Type::Filled);
    image->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    image->SetFillOrigin(0);
    image->SetFillAmount(fill);
    return image;
}

TessaroPlatform::UI::ControlInput* AddButton(Engine::GameObject* object, std::string_view spritePath,
                                             TessaroPlatform::UI::ButtonActionId action) {
    // Hits are asked for because AddImage leaves them off by default, and a click needs a graphic
    // that takes them.
    Engine::Image* image = AddImage(object, spritePath, Engine::Color::white(), true);
    auto* button = object->AddComponent<Engine::Button>();
    button->SetTargetGraphic(image);
    auto* control = object->AddComponent<TessaroPlatform::UI::ControlInput>();
    control->SetActionOnClick(action);
    return control;
}

TessaroPlatform::UI::ImageLooper* AddLooper(Engine::GameObject* object, std::string_view animationPath,
                                            int fps, const Engine::Color& color) {
    AddImage(object, std::string_view(), color);
    auto* looper = object->AddComponent<TessaroPlatform::UI::ImageLooper>();
    looper->SetFrames(LoadSpriteFrames(animationPath));
    looper->SetFps(fps);
    // The HUD's animations keep their pace through slow motion.
    looper->SetUseRealTimeTimer(true);
    return looper;
}

Engine::Text* AddText(Engine::GameObject* object, const std::string& text, int fontSize,
                      Engine::TextAnchor alignment, const Engine::Color& color, bool bold) {
    auto* label = object->AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetColor(color);
    label->SetFontStyle(bold ? Engine::Text::FontStyle::Bold : Engine::Text::FontStyle::Normal);
    // Labels take no hits, so one lying over a button does not block its click.
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace Game::Content::UiParts
