#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"

namespace Engine {
class Canvas;
class GameObject;
class Toggle;
}  // namespace Engine

namespace TessaroPlatform::UI {

class ControlInput;
class IControlInput;
class ScreenController;

// The visible half of a screen: it lives in the screen's own scene and holds its canvases, controls and
// toggles. Every canvas, control and toggle of a screen must sit in the view's hierarchy: only those get the
// channel's sort order, the fades and the input switches. Lists are filled once, when the screen has loaded;
// controls made later are listed only when registered.
class ScreenView : public Engine::Behaviour {
  public:
    // Declared with the view for screens that keep such records; the view itself does not use it.
    struct ControlInputStatus {
        bool Active = false;
        IControlInput* Control = nullptr;
        Engine::Toggle* ToggleControl = nullptr;
    };

    // Called once by the screen manager right after the screen's objects were adopted: lists the first
    // canvas, control and toggle of every object of the view's hierarchy (the view's object first, then its
    // children in order, depth first, inactive ones included).
    virtual void OnFinishedLoading(ScreenController* screenControllerSource);

    const std::vector<Engine::Ref<Engine::Canvas>>& GetCanvasList() const { return screenCanvases_; }
    const std::vector<Engine::Ref<ControlInput>>& ControlInputs() const { return controlInputs_; }
    const std::vector<Engine::Ref<Engine::Toggle>>& Toggles() const { return toggles_; }

    // Lists the controls and toggles again (not the canvases).
    void RecomputeRegisteredControlInputs();
    // Appends every control of the object's hierarchy (inactive ones included) and returns those found.
    std::vector<ControlInput*> RegisterControlInput(Engine::GameObject* objectToRegister);
    void UnregisterControlInput(Engine::GameObject* objectToUnregister);
    // The object's own control (added when it has none), appended to the list.
    ControlInput* RegisterAndCreateControlInput(Engine::GameObject* objectToRegister);
    // Unlists the object's own control and destroys it.
    void UnregisterAndDestroyControlInput(Engine::GameObject* objectToUnregister);

    // Sets the enabled flag of every listed control and the interactable flag of every listed toggle.
    void SetControlsInputActive(bool bState);
    // Remembers those flags (the first state of an item listed twice) and switches them all off.
    void BlockInput();
    // Gives them back what BlockInput remembered, or true where it remembered nothing; then forgets.
    void RestoreBlockedInput();

    // False for a missing object or one without a button.
    static bool SetInteractableButton(Engine::GameObject* button, bool enable);
    static bool IsButtonInteractable(const Engine::GameObject* button);

  private:
    void ListControlsAndToggles();

    std::vector<Engine::Ref<Engine::Canvas>> screenCanvases_;
    std::vector<Engine::Ref<ControlInput>> controlInputs_;
    std::vector<Engine::Ref<Engine::Toggle>> toggles_;
    // What BlockInput remembered, by the item's instance id.
    std::vector<std::pair<int, bool>> togglesState_;
    std::vector<std::pair<int, bool>> controlInputsState_;
};

}  // namespace TessaroPlatform::UI
