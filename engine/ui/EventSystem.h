#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace Engine {

class Canvas;
class EventSystem;
class Graphic;

// ---------------------------------------------------------------------------------------------------------------
// Event records

// What every UI event carries.
class BaseEventData {
  public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    BaseEventData(const BaseEventData&) = default;
    BaseEventData& operator=(const BaseEventData&) = default;

    EventSystem* eventSystem = nullptr;
    // A handler may mark the event as used; the event system resets the mark before each delivery.
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    // The object selected when the event was made.
    GameObject* selectedObject() const;

  private:
    bool used_ = false;
};

// One hit of the hit test.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    std::int32_t sortingOrder = 0;  // render order of the canvas that sorts the hit
    int depth = 0;                  // draw index inside that canvas (higher is on top)
    Vector2 screenPosition;
    bool isValid() const { return gameObject.get() != nullptr; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One pointer (the mouse or a touch) and the state of its current press.
class PointerEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 delta;          // since the previous event of this pointer
    Vector2 pressPosition;  // where the current press began
    Vector2 scrollDelta;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press

    Ref<GameObject> pointerEnter;     // the object the pointer is over (the hit object)
    Ref<GameObject> pointerPress;     // the object that took the press (handler of press or click)
    Ref<GameObject> rawPointerPress;  // the object hit by the press
    Ref<GameObject> lastPress;        // the previous press's object (click counting)
    Ref<GameObject> pointerDrag;      // the drag handler found at the press
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Objects that received enter and not yet exit, the hit object first, then up the hierarchy.
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

// ---------------------------------------------------------------------------------------------------------------
// Handler interfaces: a component on a UI object implements those it wants. Delivery is described in
// ExecuteEvents below.

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IUpdateSelectedHandler {
  public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IMoveHandler {
  public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& eventData) = 0;
};
class ISubmitHandler {
  public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler {
  public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// Delivery.
//
// An object handles an event kind when it is active in hierarchy and has a live component implementing the
// interface. The component's own enabled flag is NOT checked: a disabled handler still receives and decides
// itself. `Execute` calls every such component of the object (in component order) and tells whether there was
// one; `ExecuteHierarchy` delivers to the first object from `root` upwards that handles the kind.
namespace ExecuteEvents {

template <typename THandler>
void GetHandlers(GameObject* go, std::vector<THandler*>& out) {
    if (!IsAlive(go) || !go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        if (!c->IsAlive()) continue;
        if (auto* h = dynamic_cast<THandler*>(c.get())) out.push_back(h);
    }
}

template <typename THandler>
bool CanHandle(GameObject* go) {
    if (!IsAlive(go) || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components()) {
        if (c->IsAlive() && dynamic_cast<THandler*>(c.get()) != nullptr) return true;
    }
    return false;
}

// `call(THandler&)` for every handler of the object. Handlers destroyed (or whose object went inactive) by an
// earlier handler of the same delivery are skipped.
template <typename THandler, typename F>
bool Execute(GameObject* go, F&& call) {
    std::vector<THandler*> handlers;
    GetHandlers<THandler>(go, handlers);
    if (handlers.empty()) return false;
    std::vector<std::shared_ptr<LifeToken>> lives;
    lives.reserve(handlers.size());
    for (THandler* h : handlers)
        lives.push_back(dynamic_cast<Component*>(h)->lifeToken());
    Ref<GameObject> target(go);
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        if (!lives[i]->alive || !target || !target->activeInHierarchy()) continue;
        call(*handlers[i]);
    }
    return true;
}

// The first object from `go` upwards that handles the kind (null when none).
template <typename THandler>
GameObject* GetEventHandler(GameObject* go) {
    if (!IsAlive(go)) return nullptr;
    for (Transform* t = go->transform(); t != nullptr; t = t->parent()) {
        if (CanHandle<THandler>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
}

// Delivers to the first handling object from `root` upwards and returns it (null when none handled it, or
// when a handler destroyed it: the caller never gets a pointer to a freed object).
template <typename THandler, typename F>
GameObject* ExecuteHierarchy(GameObject* root, F&& call) {
    Ref<GameObject> target(GetEventHandler<THandler>(root));
    if (!target) return nullptr;
    Execute<THandler>(target.get(), std::forward<F>(call));
    return target.get();
}

}  // namespace ExecuteEvents

// ---------------------------------------------------------------------------------------------------------------
// Hit test.
//
// Candidates are graphics that are active and enabled, have `raycastTarget` set, sit on a RectTransform under
// an enabled canvas, have no enclosing CanvasGroup (enabled, not cut off by ignoreParentGroups) with
// blocksRaycasts false, and whose rectangle (world corners, so turned and scaled rectangles are tested
// exactly) contains the point, edges included. The topmost candidate wins: the highest render order of its
// sorting canvas first (equal orders: the canvas later in hierarchy order, scenes in load order, is on top),
// then the latest in draw order inside it (depth first, a parent below its children, later siblings on top).
namespace UIRaycast {

// The topmost hit (invalid when nothing is hit) in the world's loaded scenes.
RaycastResult Topmost(World& world, const Vector2& screenPosition);
// Every hit, topmost first.
void All(World& world, const Vector2& screenPosition, std::vector<RaycastResult>& out);

}  // namespace UIRaycast

// ---------------------------------------------------------------------------------------------------------------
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
