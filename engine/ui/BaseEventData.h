#pragma once

namespace Engine {

class EventSystem;
class GameObject;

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

}  // namespace Engine
