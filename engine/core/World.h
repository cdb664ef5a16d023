#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BehaviourList.h"
#include "engine/core/Component.h"
#include "engine/core/CreationBatch.h"
#include "engine/core/FixedStepPoses.h"
#include "engine/core/GameObject.h"
#include "engine/core/IWorldSystem.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace Engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double fixedAccumulator = 0;
    std::uint64_t frameCount = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
};

struct SceneInfo {
    SceneHandle handle;
    std::string name;
    bool loaded = true;
    std::vector<GameObject*> roots;
};

// All engine objects of one run and the frame loop. The world most recently constructed (and still alive) is
// the current one that the static look-ups, `Time` and `GameObject::Create` use.
class World {
  public:
    explicit World(std::unique_ptr<IRealClock> clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    // Unique for each world of the process: per-run state (such as a singleton's destroyed flag) keys on it.
    std::uint64_t runId() const { return runId_; }
    static World& Get();  // the current world; aborts when there is none

    // One frame: the ten steps documented in docs/engine.md.
    void Tick(float unscaledDt);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    IRealClock& realClock() { return *clock_; }
    double realtime() { return clock_->Now() - realOrigin_; }

    // The transforms written during the last fixed step, with their poses before and after it (what drawing
    // reads to move smoothly between steps).
    const FixedStepPoses& fixedStepPoses() const { return fixedStepPoses_; }
    FixedStepPoses& fixedStepPoses() { return fixedStepPoses_; }
    // How far the time banked in the fixed-step accumulator goes into the next step: 0..1 (0 without a
    // fixed step). The render hooks receive it.
    float fixedStepFraction() const;

    void AddSystem(IWorldSystem* system);
    void RemoveSystem(IWorldSystem* system);

    // Scenes: the world starts with one loaded scene, "Main", which is active.
    SceneHandle CreateScene(std::string name);
    SceneHandle activeScene() const { return activeScene_; }
    void SetActiveScene(SceneHandle scene) { activeScene_ = scene; }
    SceneHandle dontDestroyOnLoadScene() const { return dontDestroyScene_; }
    const SceneInfo* GetScene(SceneHandle scene) const;
    SceneInfo* GetScene(SceneHandle scene);
    SceneHandle FindScene(std::string_view name) const;
    const std::vector<SceneInfo>& scenes() const { return scenes_; }
    // Destroys the scene's objects at the end of the frame and forgets the scene.
    void UnloadScene(SceneHandle scene);
    // Moves a root object (and its subtree) into a scene.
    void MoveToScene(GameObject* root, SceneHandle scene);

    // Creation batch: while one is open, creation steps are held back and run, in creation order, when the
    // outermost batch closes, so builders can set up whole hierarchies and fields first.
    void BeginCreationBatch();
    void EndCreationBatch();

    void Destroy(Object* object, float delaySeconds = 0);
    // Runs the destruction steps at once and kills every handle; the memory itself is freed when the
    // outermost engine call under way (the frame, an AddComponent, a SetActive...) returns, or at once
    // outside of one.
    void DestroyImmediate(Object* object);

    GameObject* Find(std::string_view name) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

    // Per-world services (the scene manager, the key state): one instance of each type, made on first use as
    // `T(World&)`, owned by the world and destroyed by its destructor after every object's destruction steps,
    // newest first, while the world is still current.
    template <typename T>
    T& Service();
    template <typename T>
    T* FindService() const;

    std::size_t objectCount() const { return objects_.size(); }
    std::size_t behaviourCount() const;
    std::size_t routineCount() const { return scheduler_.routineCount(); }
    // How many behaviours each per-frame step visits: those whose type overrides the step.
    std::size_t fixedUpdateCount() const { return fixedUpdates_.count(); }
    std::size_t updateCount() const { return updates_.count(); }
    std::size_t lateUpdateCount() const { return lateUpdates_.count(); }

  private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    struct TimedDestroy {
        Object* object;
        std::shared_ptr<LifeToken> life;
        double due;
    };

    // Engine calls that run creation, enable, disable or destruction steps hold one of these. Memory of
    // objects and components destroyed meanwhile is freed only when the outermost one ends, so no engine loop
    // (or step) that is still running can touch freed memory; handles read as gone at once all the same.
    class DispatchScope {
      public:
        explicit DispatchScope(World& world) : world_(world) { world_.EnterCall(); }
        ~DispatchScope() { world_.LeaveCall(); }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

      private:
        World& world_;
    };
    friend class EngineCallScope;  // the same scope, for code outside the world
    void EnterCall() { ++dispatchDepth_; }
    void LeaveCall() {
        if (--dispatchDepth_ == 0 && (!deadObjects_.empty() || !deadHosts_.empty())) ReleaseDead();
    }
    void ReleaseDead();

    GameObject* NewObject(std::string name);
    void RegisterComponent(Component* component);
    void RunCreation(Component* component);
    void ApplyActiveState(GameObject* root);
    void RefreshRunnable(Behaviour* b);
    void ProcessStarts();
    void RunFixedSteps();
    template <typename F>
    void ForEachRunnable(const BehaviourList& list, F&& f);
    void ProcessDestroys();
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    // A dying behaviour's routines and delayed calls end.
    void StopScheduled(const Behaviour* b);
    // A destroyed behaviour leaves its step lists and the first-frame queue (holes, compacted later).
    void RemoveFromSteps(const Behaviour* b);
    void RemoveRoot(GameObject* go);
    void AddRoot(GameObject* go, SceneHandle scene);
    void SetSceneRecursive(GameObject* go, SceneHandle scene);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const;
    std::vector<GameObject*> BorrowObjectList();
    void ReturnObjectList(std::vector<GameObject*>&& list);
    void DestroyAll();

    // Starts a routine of a behaviour that is active (used by Behaviour, which reaches the scheduler for the
    // rest).
    RoutineId StartRoutine(Behaviour* owner, Routine routine);

    std::unique_ptr<IRealClock> clock_;
    std::uint64_t runId_ = 0;
    double realOrigin_ = 0;
    World* previous_ = nullptr;
    TimeState time_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    int dispatchDepth_ = 0;
    std::vector<std::unique_ptr<GameObject>> deadObjects_;  // destroyed, freed when the outermost scope ends
    std::vector<GameObject*> deadHosts_;                    // live objects holding destroyed components
    // Behaviours take part only in the steps their type overrides; holes are compacted at the end of the
    // frame.
    BehaviourList fixedUpdates_;
    BehaviourList updates_;
    BehaviourList lateUpdates_;
    BehaviourList pendingStart_;  // every behaviour until its first-frame step
    std::uint64_t nextCreationIndex_ = 0;

    int batchDepth_ = 0;
    std::vector<Component*> batchQueue_;

    std::vector<Object*> destroyQueue_;
    std::vector<std::shared_ptr<LifeToken>> destroyQueueLife_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<GameObject*> scratchObjects_;
    // Object lists lent to activations (which may nest through the callbacks they run) and given back, so
    // that showing and hiding objects allocates nothing once warm.
    std::vector<std::vector<GameObject*>> spareObjectLists_;

    Scheduler scheduler_;
    FixedStepPoses fixedStepPoses_{*this};

    std::vector<SceneInfo> scenes_;
    int nextSceneId_ = 0;
    SceneHandle activeScene_;
    SceneHandle dontDestroyScene_;
    std::vector<IWorldSystem*> systems_;
    bool shuttingDown_ = false;

    struct ServiceSlot {
        const void* key;
        std::unique_ptr<void, void (*)(void*)> instance;
    };
    template <typename T>
    static const void* ServiceKey() {
        static const char key = 0;
        return &key;
    }
    std::vector<ServiceSlot> services_;
};

template <typename T>
T* World::FindService() const {
    for (const ServiceSlot& slot : services_) {
        if (slot.key == ServiceKey<T>()) return static_cast<T*>(slot.instance.get());
    }
    return nullptr;
}

template <typename T>
T& World::Service() {
    if (T* found = FindService<T>()) return *found;
    std::unique_ptr<void, void (*)(void*)> owned(new T(*this), [](void* p) { delete static_cast<T*>(p); });
    T* raw = static_cast<T*>(owned.get());
    services_.push_back(ServiceSlot{ServiceKey<T>(), std::move(owned)});
    return *raw;
}

template <typename T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const SceneInfo& s : scenes_) {
        if (!s.loaded) continue;
        for (GameObject* root : s.roots)
            root->GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const SceneInfo& s : scenes_) {
        if (!s.loaded) continue;
        for (GameObject* root : s.roots) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
    }
    return nullptr;
}

// Static look-ups and destruction on the current world.
inline void Destroy(Object* object, float delaySeconds = 0) {
    World::Get().Destroy(object, delaySeconds);
}
inline void DestroyImmediate(Object* object) {
    World::Get().DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* object);
inline GameObject* Find(std::string_view name) {
    return World::Get().Find(name);
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Get().FindObjectOfType<T>(includeInactive);
}

}  // namespace Engine
