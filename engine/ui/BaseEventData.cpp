/*
 * Asks the event system at each call; null without one.
 */
#include "engine/ui/BaseEventData.h"

#include "engine/ui/EventSystem.h"

namespace Engine {

GameObject* BaseEventData::selectedObject() const {
    return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

}  // namespace Engine
