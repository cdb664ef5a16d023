#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"
#include "engine/ui/AxisEventData.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIRaycast.h"

namespace Engine {

// The event system: turns pointer input into UI events. Add it to an object; while it is active and enabled
// it takes part in the frame as a world system and is `Current()` (the most recently enabled one of the
// current world; only the current one processes input).
//
// Input is injected (by the window backend or by tests), queued, and processed in frame step 5 in the order
// it came; input injected while processing waits for the next frame, and input still queued when a handler
// turns the system off is dropped. See the engine rules for the event order.
class EventSystem : public Behaviour, public IWorldSystem {
  public:
    static constexpr int kMousePointerId = -1;

    static EventSystem* Current();

    // Pointer input in screen pixels, origin bottom left. The mouse is kMousePointerId; ids 0 and up are
    // touches. A touch leaves hover (exit events) when it is released; the mouse keeps hovering.
    void InjectPointerDown(int pointerId, const Vector2& screenPosition,
                           InputButton button = InputButton::Left);
    void InjectPointerMove(int pointerId, const Vector2& screenPosition);
    void InjectPointerUp(int pointerId, const Vector2& screenPosition);
    void InjectScroll(const Vector2& screenPosition, const Vector2& scrollDelta);
    // Navigation, delivered to the selected object.
    void InjectMove(MoveDirection direction);
    void InjectSubmit();
    void InjectCancel();

    // Drains the queue now (frame step 5 calls it), then sends update-selected to the selected object.
    void ProcessInput();
    void OnInput() override;

    // Drag threshold in reference pixels (10). In screen pixels it is scaled by the scale factor of the
    // canvas of the pressed object, or by screen height / 1082 when the press hit nothing on a canvas.
    int pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int referencePixels) {
        dragThreshold_ = referencePixels < 0 ? 0 : referencePixels;
    }
    float DragThresholdInPixels(GameObject* pressed) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the old object and select to the new one; ignored while a selection change is
    // running.
    void SetSelectedGameObject(GameObject* selected);
    void SetSelectedGameObject(GameObject* selected, BaseEventData& eventData);
    bool alreadySelecting() const { return selecting_; }

    // The state of a pointer seen so far (null for an unknown id).
    const PointerEventData* GetPointerData(int pointerId) const;
    // True when the pointer (the mouse by default) is over a UI hit target.
    bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;

    RaycastResult RaycastTopmost(const Vector2& screenPosition) const;
    void RaycastAll(const Vector2& screenPosition, std::vector<RaycastResult>& out) const;

    // Two presses on the same object within this many seconds of unscaled time count as a double click.
    static constexpr float kMultiClickSeconds = 0.3f;

    ~EventSystem() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    enum class InputKind { Down, Move, Up, Scroll, NavMove, Submit, Cancel };
    struct InputEvent {
        InputKind kind;
        int pointerId;
        Vector2 position;
        Vector2 scrollDelta;
        InputButton button;
        MoveDirection direction;
    };
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        float dragThresholdPixels = 10.0f;
    };

    // Handlers may destroy objects, or this system, at any callback: objects are held by Ref across
    // callbacks, a pointer's state is kept alive by its shared_ptr, and after a callback the processing
    // functions touch this system's members only once they have seen it is still alive (`self`).
    std::shared_ptr<PointerState> StateFor(int pointerId);
    void ProcessDown(const InputEvent& e);
    void ProcessMove(const InputEvent& e);
    void ProcessUp(const InputEvent& e);
    void ProcessScroll(const InputEvent& e);
    void ProcessNavigation(const InputEvent& e);
    void UpdatePointer(PointerState& s, const Vector2& position);
    static void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    static void ProcessDrag(PointerState& s);
    void DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data);

    World* world_ = nullptr;
    std::vector<InputEvent> queue_;
    std::vector<std::shared_ptr<PointerState>> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    int dragThreshold_ = 10;
};

}  // namespace Engine
