#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Transform;

// A component of a game object. The creation step (`Awake`) runs once when the component is created: inside
// `AddComponent`, or at the end of an open creation batch (scene integration, `Instantiate`), whether or not
// its object is active. `OnDestroy` runs once when it is destroyed.
class Component : public Object {
  public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    // The run-time type's short name ("AudioManager"), most derived.
    std::string TypeName() const;

    template <typename T>
    T* GetComponent() const;

    // Every component of this object gets `OnMessage(name)`; no receiver is required.
    void SendMessage(std::string_view message) const;

  protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnDestroy() {}
    virtual void OnMessage(std::string_view /*message*/) {}

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    std::uint64_t creationIndex_ = 0;
    bool awoken_ = false;
    bool destroyed_ = false;  // destruction steps have run (or are running)
};

// A component with an enabled flag and the per-frame steps. `OnEnable`/`OnDisable` run when it becomes, or
// stops being, active and enabled; `Start` runs once, before its first `FixedUpdate` or `Update`, only while
// active and enabled.
class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return runnable_; }

    // Routines: run synchronously to the first suspension. Starting one on an inactive object does nothing
    // (a warning is logged) and returns 0.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    // Delayed calls by name, in game time. They fire on inactive objects and disabled components too;
    // a destroyed component's calls are dropped.
    void Invoke(const std::string& name, float seconds, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float seconds, float repeatRate, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

  protected:
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

  private:
    friend class GameObject;
    friend class World;

    static constexpr std::uint8_t kFixedUpdateStep = 1;
    static constexpr std::uint8_t kUpdateStep = 2;
    static constexpr std::uint8_t kLateUpdateStep = 4;
    static constexpr std::uint8_t kEveryStep = kFixedUpdateStep | kUpdateStep | kLateUpdateStep;

    // The per-frame steps that T overrides, so that a frame visits a behaviour only in those. A member of
    // that name that is Behaviour's own names `void (Behaviour::*)()`; an override names its own class, and
    // one declared protected or private below Behaviour cannot be named from here at all. Anything else of
    // that name (a hiding overload, an ambiguous base) counts as an override: visiting is always safe.
    template <typename T>
    static constexpr std::uint8_t StepsOf() {
        using Own = void (Behaviour::*)();
        std::uint8_t steps = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Own>; })
            steps |= kFixedUpdateStep;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Own>; }) steps |= kUpdateStep;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Own>; })
            steps |= kLateUpdateStep;
        return steps;
    }

    bool enabled_ = true;
    bool runnable_ = false;  // active in hierarchy and enabled, with OnEnable delivered
    bool started_ = false;
    bool startQueued_ = false;
    std::uint8_t steps_ = kEveryStep;  // set from the type by AddComponent
};

}  // namespace Engine
