/*
 * Copies a source graphic's alpha to the graphic on its own object in LateUpdate; Awake looks up
 * the own graphic once, and SetSource chooses the other.
 */
#include "content/screens/AlphaFollower.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Game::Content {

void AlphaFollower::SetSource(Engine::Graphic* source) {
    source_ = source;
}

void AlphaFollower::Awake() {
    own_ = gameObject()->GetComponent<Engine::Graphic>();
}

void AlphaFollower::LateUpdate() {
    const Engine::Graphic* source = source_.get();
    Engine::Graphic* own = own_.get();
    // Does nothing while no source is set or the object has no graphic.
    if (source == nullptr || own == nullptr) return;
    const float alpha = source->color().a;
    // Writes only when the alpha differs, and leaves the graphic's own red, green and blue as they
    // are.
    if (own->color().a != alpha) own->SetColor(own->color().WithAlpha(alpha));
}

}  // namespace Game::Content
