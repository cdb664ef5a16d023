#pragma once

#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// A selectable that raises `onClick` when clicked (or submitted) while active and interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
};

}  // namespace Engine
