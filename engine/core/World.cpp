#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/core/Log.h"

namespace Engine {
namespace {
World* g_current = nullptr;
std::uint64_t g_nextRunId = 0;
}  // namespace

World::World(std::unique_ptr<IRealClock> clock) : clock_(std::move(clock)) {
    if (!clock_) clock_ = std::make_unique<SteadyRealClock>();
    runId_ = ++g_nextRunId;
    realOrigin_ = clock_->Now();
    previous_ = g_current;
    g_current = this;
    activeScene_ = CreateScene("Main");
    dontDestroyScene_ = CreateScene("DontDestroyOnLoad");
}

World::~World() {
    shuttingDown_ = true;
    DestroyAll();
    while (!services_.empty()) {
        ServiceSlot slot = std::move(services_.back());
        services_.pop_back();
        slot.instance.reset();
    }
    if (g_current == this) g_current = previous_;
}

World* World::Current() {
    return g_current;
}

World& World::Get() {
    if (!g_current) {
        std::fprintf(stderr, "engine: no world exists\n");
        std::abort();
    }
    return *g_current;
}

std::size_t World::behaviourCount() const {
    return static_cast<std::size_t>(std::count_if(behaviours_.begin(), behaviours_.end(),
                                                  [](const Slot& s) { return s.behaviour != nullptr; }));
}

std::size_t World::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->finished; }));
}

void World::AddSystem(IWorldSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(IWorldSystem* system) {
    std::erase(systems_, system);
}

// ---------------------------------------------------------------------------------------------------------------
// Frame

void World::Tick(float unscaledDt) {
    DispatchScope scope(*this);
    // 1. Clocks. A negative or NaN frame time counts as 0, so it can never poison the clocks.
    if (!(unscaledDt > 0.0f)) unscaledDt = 0.0f;
    clock_->OnTick(unscaledDt);
    const float unscaled = std::min(unscaledDt, std::max(time_.maximumDeltaTime, 0.0f));
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    ++time_.frameCount;

    // 2. Scene loads.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnSceneLoads();
    // 3. First-frame steps.
    ProcessStarts();
    // 4. Fixed steps.
    RunFixedSteps();
    // 5. Input.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnInput();
    // 6. Update.
    ForEachRunnable([](Behaviour* b) { b->Update(); });
    // 7. Routines, then delayed calls.
    ResumeRoutines();
    RunInvokes();
    // 8. LateUpdate.
    ForEachRunnable([](Behaviour* b) { b->LateUpdate(); });
    // 9. End of frame.
    ProcessDestroys();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnEndOfFrame();
    ProcessDestroys();  // what the end-of-frame systems destroyed (scene unloads)
    if (behavioursHaveHoles_) {
        std::erase_if(behaviours_, [](const Slot& s) { return s.behaviour == nullptr; });
        behavioursHaveHoles_ = false;
    }
    // 10. Render.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnRender();
}

template <typename F>
void World::ForEachRunnable(F&& f) {
    // Index loop: the list may grow while we walk it; new behaviours have not started and are skipped.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].behaviour;
        if (b != nullptr && b->runnable_ && b->started_) f(b);
    }
}

void World::ProcessStarts() {
    if (pendingStart_.empty()) return;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].behaviour;
        if (b == nullptr || b->started_ || !b->runnable_) continue;
        b->started_ = true;
        pendingStart_[i].behaviour = nullptr;
        b->startQueued_ = false;
        b->Start();
    }
    std::erase_if(pendingStart_, [](const Slot& s) { return s.behaviour == nullptr; });
}

void World::RunFixedSteps() {
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    for (;;) {
        // Read every pass: a change made inside a step applies from the next step on.
        const float step = time_.fixedDeltaTime;
        if (time_.timeScale <= 0 || step <= 0) break;
        const double ratio = static_cast<double>(time_.maximumDeltaTime) / step;
        const int maxSteps = ratio >= 1e9 ? 1000000000 : std::max(1, static_cast<int>(ratio));
        if (steps >= maxSteps) {
            // Too far behind: drop whole steps rather than spiral.
            time_.fixedAccumulator = std::fmod(time_.fixedAccumulator, static_cast<double>(step));
            break;
        }
        if (time_.fixedAccumulator < step) break;
        time_.fixedAccumulator -= step;
        time_.fixedTime += step;
        ++steps;
        time_.inFixedStep = true;
        ForEachRunnable([](Behaviour* b) { b->FixedUpdate(); });
        time_.inFixedStep = false;
    }
    if (time_.fixedDeltaTime <= 0) time_.fixedAccumulator = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Objects and components

GameObject* World::NewObject(std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    AddRoot(raw, activeScene_);
    raw->AttachComponent(std::make_unique<Transform>());
    raw->transform_ = static_cast<Transform*>(raw->components_.front().get());
    return raw;
}

void World::RegisterComponent(Component* component) {
    DispatchScope scope(*this);
    component->creationIndex_ = ++nextCreationIndex_;
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        behaviours_.push_back({component->creationIndex_, b});
        pendingStart_.push_back({component->creationIndex_, b});
        b->startQueued_ = true;
    }
    if (batchDepth_ > 0) {
        batchQueue_.push_back(component);
    } else {
        RunCreation(component);
    }
}

void World::RunCreation(Component* component) {
    if (component->destroyed_ || component->awoken_) return;
    component->awoken_ = true;
    component->Awake();
    if (component->destroyed_) return;
    if (auto* b = dynamic_cast<Behaviour*>(component)) RefreshRunnable(b);
}

void World::BeginCreationBatch() {
    ++batchDepth_;
}

void World::EndCreationBatch() {
    assert(batchDepth_ > 0);
    if (--batchDepth_ > 0) return;
    DispatchScope scope(*this);
    // Components added by these creation steps run theirs at once (the batch is closed).
    std::vector<Component*> queue;
    queue.swap(batchQueue_);
    // A failing creation step does not leave the rest of the batch unborn: they all run, then the first
    // failure goes on to the caller.
    std::exception_ptr failure;
    for (Component* c : queue) {
        if (!IsAlive(c)) continue;
        try {
            RunCreation(c);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void World::RefreshRunnable(Behaviour* b) {
    const bool should = b->awoken_ && !b->destroyed_ && b->enabled_ && b->gameObject_->activeInHierarchy_ &&
                        !b->gameObject_->destroying_;
    if (should == b->runnable_) return;
    DispatchScope scope(*this);
    b->runnable_ = should;
    if (should) {
        b->OnEnable();
    } else {
        b->OnDisable();
    }
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (Transform* child : go->transform_->children_)
        CollectSubtree(child->gameObject_, out);
}

void World::ApplyActiveState(GameObject* root) {
    DispatchScope scope(*this);
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // Flags first, so callbacks see a consistent hierarchy; then the callbacks in hierarchy order.
    std::vector<GameObject*> deactivated;
    for (GameObject* go : subtree) {
        Transform* parent = go->transform_->parent_;
        const bool active = go->activeSelf_ && (parent == nullptr || parent->gameObject_->activeInHierarchy_);
        if (active == go->activeInHierarchy_) continue;
        go->activeInHierarchy_ = active;
        if (!active) deactivated.push_back(go);
    }
    for (GameObject* go : subtree) {
        if (!IsAlive(go)) continue;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) RefreshRunnable(b);
        }
    }
    for (GameObject* go : deactivated) {
        if (!IsAlive(go) || go->activeInHierarchy_) continue;
        for (const auto& c : go->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) StopRoutinesOf(b);
        }
    }
}

void World::ClearSlot(std::vector<Slot>& slots, const Behaviour* b) {
    auto it = std::lower_bound(slots.begin(), slots.end(), b->creationIndex_,
                               [](const Slot& s, std::uint64_t idx) { return s.creationIndex < idx; });
    if (it != slots.end() && it->creationIndex == b->creationIndex_) it->behaviour = nullptr;
}

void World::Destroy(Object* object, float delaySeconds) {
    if (!IsAlive(object)) return;
    if (delaySeconds > 0) {
        timedDestroys_.push_back({object, object->lifeToken(), time_.time + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
    } else if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroying a transform is not allowed; destroy its game object instead");
        return;
    }
    destroyQueue_.push_back(object);
    destroyQueueLife_.push_back(object->lifeToken());
}

void World::DestroyImmediate(Object* object) {
    if (!IsAlive(object)) return;
    DispatchScope scope(*this);
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(go);
    } else if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroying a transform is not allowed; destroy its game object instead");
    } else {
        DestroyComponentNow(static_cast<Component*>(object));
    }
}

void World::ProcessDestroys() {
    if (!timedDestroys_.empty()) {
        for (std::size_t i = 0; i < timedDestroys_.size();) {
            TimedDestroy& t = timedDestroys_[i];
            if (!t.life->alive) {
                timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (t.due <= time_.time) {
                Object* o = t.object;
                timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
                Destroy(o);
            } else {
                ++i;
            }
        }
    }
    // Index loop: destruction steps may queue more destructions, which run in this same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (!destroyQueueLife_[i]->alive) continue;
        Object* o = destroyQueue_[i];
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            DestroyObjectNow(go);
        } else {
            DestroyComponentNow(static_cast<Component*>(o));
        }
    }
    destroyQueue_.clear();
    destroyQueueLife_.clear();
    std::erase_if(scenes_, [](const SceneInfo& s) { return !s.loaded && s.roots.empty(); });
}

void World::DestroyObjectNow(GameObject* go) {
    if (go->destroying_) return;
    DispatchScope scope(*this);
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* o : subtree)
        o->destroying_ = true;
    // Disable steps, then destruction steps, for the whole subtree, while every object still exists.
    for (GameObject* o : subtree) {
        if (!o->IsAlive()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                RefreshRunnable(b);
                StopRoutinesOf(b);
                CancelInvokesOf(b);
            }
        }
    }
    for (GameObject* o : subtree) {
        if (!o->IsAlive()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Objects that a step put under the subtree go with it.
    std::vector<Transform*> children;
    for (GameObject* o : subtree) {
        if (!o->IsAlive()) continue;
        children = o->transform_->children_;
        for (Transform* child : children) {
            if (IsAlive(child) && !child->gameObject_->destroying_) DestroyObjectNow(child->gameObject_);
        }
    }
    // Forget every link between the freed objects and the rest. A step may have destroyed an ancestor, which
    // then freed part of this subtree already; what is dead here is done.
    std::erase_if(subtree, [](GameObject* o) { return !o->IsAlive(); });
    for (GameObject* o : subtree) {
        for (const auto& c : o->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                ClearSlot(behaviours_, b);
                ClearSlot(pendingStart_, b);
                behavioursHaveHoles_ = true;
            }
            c->MarkDead();
        }
        o->MarkDead();
    }
    for (GameObject* o : subtree) {
        Transform* t = o->transform_;
        if (t->parent_ == nullptr) {
            RemoveRoot(o);
        } else if (t->parent_->IsAlive()) {  // moved out of the subtree by a step
            std::erase(t->parent_->children_, t);
            t->parent_ = nullptr;
        }
        // Children still alive belong to another destruction that is under way; they no longer have a parent.
        for (Transform* child : t->children_) {
            if (child->IsAlive()) child->parent_ = nullptr;
        }
    }
    std::erase_if(batchQueue_, [](Component* c) { return !c->IsAlive(); });
    for (GameObject* o : subtree) {
        const std::size_t index = o->worldIndex_;
        if (index != objects_.size() - 1) {
            std::swap(objects_[index], objects_.back());
            objects_[index]->worldIndex_ = index;
        }
        deadObjects_.push_back(std::move(objects_.back()));
        objects_.pop_back();
    }
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    DispatchScope scope(*this);
    GameObject* go = c->gameObject_;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        const bool wasRunnable = b->runnable_;
        b->runnable_ = false;
        if (wasRunnable) b->OnDisable();
        StopRoutinesOf(b);
        CancelInvokesOf(b);
        ClearSlot(behaviours_, b);
        ClearSlot(pendingStart_, b);
        behavioursHaveHoles_ = true;
    }
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    c->MarkDead();
    std::erase(batchQueue_, c);
    // Left in place (loops over the object's components may be running); removed when the scope ends.
    if (!go->hasDeadComponents_) {
        go->hasDeadComponents_ = true;
        deadHosts_.push_back(go);
    }
}

void World::ReleaseDead() {
    DispatchScope scope(*this);  // destructors of components may call back into the engine
    while (!deadHosts_.empty() || !deadObjects_.empty()) {
        std::vector<GameObject*> hosts;
        hosts.swap(deadHosts_);
        for (GameObject* go : hosts) {
            go->hasDeadComponents_ = false;
            if (go->IsAlive())
                std::erase_if(go->components_,
                              [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
        }
        std::vector<std::unique_ptr<GameObject>> dead;
        dead.swap(deadObjects_);
        dead.clear();
    }
}

void World::DestroyAll() {
    ++dispatchDepth_;  // nothing is freed before the end
    std::vector<GameObject*> all;
    for (const SceneInfo& s : scenes_) {
        for (GameObject* root : s.roots)
            CollectSubtree(root, all);
    }
    for (GameObject* o : all)
        o->destroying_ = true;
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                RefreshRunnable(b);
                StopRoutinesOf(b);
            }
        }
    }
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    for (auto& r : routines_) {
        if (r->root) r->root.destroy();
        r->root = {};
    }
    routines_.clear();
    invokes_.clear();
    for (auto& o : objects_) {
        for (const auto& c : o->components_)
            c->MarkDead();
        o->MarkDead();
    }
    for (SceneInfo& s : scenes_)
        s.roots.clear();
    deadHosts_.clear();
    objects_.clear();
    deadObjects_.clear();
    behaviours_.clear();
    pendingStart_.clear();
    --dispatchDepth_;
}

// ---------------------------------------------------------------------------------------------------------------
// Scenes

SceneHandle World::CreateScene(std::string name) {
    SceneInfo info;
    info.handle = SceneHandle{++nextSceneId_};
    info.name = std::move(name);
    scenes_.push_back(std::move(info));
    return scenes_.back().handle;
}

const SceneInfo* World::GetScene(SceneHandle scene) const {
    for (const SceneInfo& s : scenes_) {
        if (s.handle == scene) return &s;
    }
    return nullptr;
}

SceneInfo* World::GetScene(SceneHandle scene) {
    for (SceneInfo& s : scenes_) {
        if (s.handle == scene) return &s;
    }
    return nullptr;
}

SceneHandle World::FindScene(std::string_view name) const {
    for (const SceneInfo& s : scenes_) {
        if (s.loaded && s.name == name) return s.handle;
    }
    return {};
}

void World::UnloadScene(SceneHandle scene) {
    SceneInfo* s = GetScene(scene);
    if (!s || !s->loaded) return;
    s->loaded = false;
    if (activeScene_ == scene) {
        // Another loaded scene takes over; never the DontDestroyOnLoad one, where new objects would be kept
        // for good.
        for (const SceneInfo& other : scenes_) {
            if (other.loaded && other.handle != dontDestroyScene_) {
                activeScene_ = other.handle;
                break;
            }
        }
    }
    std::vector<GameObject*> roots = s->roots;
    for (GameObject* root : roots)
        Destroy(root);
}

void World::AddRoot(GameObject* go, SceneHandle scene) {
    SceneInfo* s = GetScene(scene);
    if (!s) s = &scenes_.front();
    SetSceneRecursive(go, s->handle);
    s->roots.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
    if (SceneInfo* s = GetScene(go->scene_)) std::erase(s->roots, go);
}

void World::SetSceneRecursive(GameObject* go, SceneHandle scene) {
    go->scene_ = scene;
    for (Transform* child : go->transform_ ? go->transform_->children_ : std::vector<Transform*>{})
        SetSceneRecursive(child->gameObject_, scene);
}

void World::MoveToScene(GameObject* root, SceneHandle scene) {
    if (!IsAlive(root) || root->transform_->parent_ != nullptr || root->scene_ == scene) return;
    RemoveRoot(root);
    AddRoot(root, scene);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!IsAlive(object)) return;
    World& w = *object->world();
    w.MoveToScene(object->transform()->root()->gameObject(), w.dontDestroyOnLoadScene());
}

namespace {
GameObject* FindActive(GameObject* go, std::string_view name) {
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (Transform* child : go->transform()->children()) {
        if (GameObject* found = FindActive(child->gameObject(), name)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* World::Find(std::string_view name) const {
    for (const SceneInfo& s : scenes_) {
        if (!s.loaded) continue;
        for (GameObject* root : s.roots) {
            if (GameObject* found = FindActive(root, name)) return found;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Routines

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed");
    }
    if (state) state->finished = true;
}

void detail::SetWait(RoutineState* state, std::coroutine_handle<> at, WaitKind kind, double seconds,
                     std::function<bool()> until) {
    if (!state) return;
    World& w = World::Get();
    state->leaf = at;
    state->wait = kind;
    state->until = std::move(until);
    state->suspendFrame = w.time_.frameCount;
    if (kind == WaitKind::GameSeconds) state->due = w.time_.time + seconds;
    if (kind == WaitKind::RealSeconds) state->due = w.realtime() + seconds;
}

RoutineId World::StartRoutine(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return 0;
    if (!owner->gameObject_->activeInHierarchy_ || owner->destroyed_ || owner->gameObject_->destroying_) {
        Log::Warning("A routine cannot start on the inactive object \"" + owner->gameObject_->name() + "\"");
        return 0;
    }
    DispatchScope scope(*this);
    auto state = std::make_unique<RoutineState>();
    RoutineState* s = state.get();
    s->id = ++nextRoutineId_;
    s->owner = owner;
    Routine::Handle h = routine.release();
    h.promise().state = s;
    s->root = h;
    s->leaf = h;
    routines_.push_back(std::move(state));
    ResumeRoutine(s);
    return s->id;
}

void World::ResumeRoutine(RoutineState* state) {
    state->wait = WaitKind::None;
    state->running = true;
    state->leaf.resume();
    state->running = false;
    if (state->root && state->root.done()) state->finished = true;
    if (state->finished && state->root) {
        state->root.destroy();
        state->root = {};
    }
}

void World::ResumeRoutines() {
    if (routines_.empty()) return;
    const double now = realtime();
    // Routines started during this step already ran to their first wait; they resume from the next frame on.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineState* s = routines_[i].get();
        if (s->finished || s->suspendFrame >= time_.frameCount) continue;
        bool ready = false;
        switch (s->wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                ready = time_.time >= s->due;
                break;
            case WaitKind::RealSeconds:
                ready = now >= s->due;
                break;
            case WaitKind::Until:
                ready = !s->until || s->until();
                break;
        }
        if (ready && !s->finished) ResumeRoutine(s);
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) { return r->finished && !r->root; });
}

void World::StopRoutine(Behaviour* owner, RoutineId id) {
    for (auto& r : routines_) {
        if (r->id != id || r->owner != owner || r->finished) continue;
        r->finished = true;
        if (!r->running && r->root) {
            r->root.destroy();
            r->root = {};
        }
    }
}

void World::StopRoutinesOf(Behaviour* owner) {
    for (auto& r : routines_) {
        if (r->owner != owner || (r->finished && !r->root)) continue;
        r->finished = true;
        if (!r->running && r->root) {
            r->root.destroy();
            r->root = {};
        }
    }
}

bool World::IsRoutineRunning(const Behaviour* owner, RoutineId id) const {
    for (const auto& r : routines_) {
        if (r->id == id && r->owner == owner) return !r->finished;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Delayed calls

void World::AddInvoke(Behaviour* owner, const std::string& name, float seconds, float repeatRate,
                      std::function<void()> fn) {
    invokes_.push_back(InvokeEntry{++nextInvokeId_, owner, owner->lifeToken(), name,
                                   time_.time + std::max(0.0f, seconds), repeatRate, std::move(fn)});
}

void World::RunInvokes() {
    if (invokes_.empty()) return;
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.life->alive; });
    const std::uint64_t lastId = nextInvokeId_;  // calls added while these run wait for the next frame
    auto& due = scratchDue_;
    due.clear();
    for (const InvokeEntry& e : invokes_) {
        if (e.id <= lastId && e.due <= time_.time) due.emplace_back(e.due, e.id);
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = std::find_if(invokes_.begin(), invokes_.end(),
                               [id = id](const InvokeEntry& e) { return e.id == id; });
        if (it == invokes_.end() || !it->life->alive) continue;
        std::function<void()> fn = it->fn;
        if (it->repeatRate > 0) {
            it->due += it->repeatRate;
        } else {
            invokes_.erase(it);
        }
        if (fn) fn();
    }
}

void World::CancelInvoke(Behaviour* owner, const std::string* name) {
    std::erase_if(invokes_, [&](const InvokeEntry& e) {
        return e.owner == owner && (name == nullptr || e.name == *name);
    });
}

void World::CancelInvokesOf(Behaviour* owner) {
    CancelInvoke(owner, nullptr);
}

bool World::IsInvoking(const Behaviour* owner, const std::string* name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return e.owner == owner && e.life->alive && (name == nullptr || e.name == *name);
    });
}

}  // namespace Engine
