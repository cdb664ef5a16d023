/*
 * Carries objects and components from creation to the freeing of their memory. Registration enters
 * a behaviour in its step lists and runs Awake, at once or when the outermost batch closes;
 * RefreshRunnable then turns the flags into OnEnable and OnDisable calls. Destruction has two
 * phases: the steps run and handles are marked dead first, while the memory waits in deadObjects_
 * and deadHosts_ for the outermost dispatch scope to end. Callbacks may create, activate or
 * destroy objects midway, which is why loops here recheck liveness and walk component lists by
 * index.
 */
#include "engine/core/World.h"

#include <cassert>
#include <exception>

#include "engine/core/Log.h"

// Object lifecycle: creation and creation batches, activation, destruction and the freeing of what was
// destroyed.
namespace Engine {

GameObject* World::NewObject(std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    // The object's slot in objects_, kept up to date so that removal needs no search.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    AddRoot(raw, activeScene_);
    // Has to be the first component attached, because the cast below takes the front one without a
    // type check.
    raw->AttachComponent(std::make_unique<Transform>());
    raw->transform_ = static_cast<Transform*>(raw->components_.front().get());
    return raw;
}

void World::RegisterComponent(Component* component) {
    DispatchScope scope(*this);
    // Numbers start at 1 and rise in registration order. The step lists file a behaviour under
    // this number, and RemoveFromSteps uses it to find the entry again.
    component->creationIndex_ = ++nextCreationIndex_;
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        const std::uint64_t index = component->creationIndex_;
        if (b->steps_ & Behaviour::kFixedUpdateStep) fixedUpdates_.Add(b, index);
        if (b->steps_ & Behaviour::kUpdateStep) updates_.Add(b, index);
        if (b->steps_ & Behaviour::kLateUpdateStep) lateUpdates_.Add(b, index);
        // Queued even while inactive or disabled; ProcessStarts passes over it until it is
        // runnable.
        pendingStart_.Add(b, index);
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
    // Set before the call, so a nested attempt to create the same component does not run Awake
    // again.
    component->awoken_ = true;
    component->Awake();
    // Awake may have destroyed its own component, and OnEnable must not follow then. The caller's
    // scope keeps the memory readable for this check.
    if (component->destroyed_) return;
    if (auto* b = dynamic_cast<Behaviour*>(component)) RefreshRunnable(b);
}

void World::BeginCreationBatch() {
    ++batchDepth_;
}

void World::EndCreationBatch() {
    assert(batchDepth_ > 0);
    // With two batches open, the first close only lowers the depth to 1 and runs nothing.
    if (--batchDepth_ > 0) return;
    DispatchScope scope(*this);
    // Components added by these creation steps run theirs at once (the batch is closed).
    std::vector<Component*> queue;
    // Swapped out, so a batch opened by a creation step fills a fresh queue and leaves the one
    // being walked alone.
    queue.swap(batchQueue_);
    // A failing creation step does not leave the rest of the batch unborn: they all run, then the first
    // failure goes on to the caller.
    std::exception_ptr failure;
    for (Component* c : queue) {
        // Destruction takes components out of batchQueue_ but not out of this local list, so those
        // destroyed by an earlier step are skipped here.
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
    // Derived afresh from the flags each time, so callers change a flag and then call this. Since
    // awoken_ is required, OnEnable cannot come before Awake.
    const bool should = b->awoken_ && !b->destroyed_ && b->enabled_ && b->gameObject_->activeInHierarchy_ &&
                        !b->gameObject_->destroying_;
    if (should == b->runnable_) return;
    DispatchScope scope(*this);
    // Stored before the callback, so a callback that switches the same behaviour again is compared
    // with the new state.
    b->runnable_ = should;
    if (should) {
        b->OnEnable();
    } else {
        b->OnDisable();
    }
}

// Depth first, each parent ahead of its children. ApplyActiveState depends on this order.
void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (Transform* child : go->transform_->children_)
        CollectSubtree(child->gameObject_, out);
}

std::vector<GameObject*> World::BorrowObjectList() {
    if (spareObjectLists_.empty()) return {};
    std::vector<GameObject*> list = std::move(spareObjectLists_.back());
    spareObjectLists_.pop_back();
    // Clearing keeps the capacity, which is the point of lending lists. One that is not returned
    // because a callback threw is simply freed.
    list.clear();
    return list;
}

void World::ReturnObjectList(std::vector<GameObject*>&& list) {
    spareObjectLists_.push_back(std::move(list));
}

void World::ApplyActiveState(GameObject* root) {
    DispatchScope scope(*this);
    std::vector<GameObject*> subtree = BorrowObjectList();
    CollectSubtree(root, subtree);
    // Flags first, so callbacks see a consistent hierarchy; then the callbacks in hierarchy order.
    std::vector<GameObject*> deactivated = BorrowObjectList();
    for (GameObject* go : subtree) {
        Transform* parent = go->transform_->parent_;
        // The parent's flag is already final, as parents come first in the list. Hiding A in A > B
        // > C turns A off, then B because of A, then C because of B.
        const bool active = go->activeSelf_ && (parent == nullptr || parent->gameObject_->activeInHierarchy_);
        if (active == go->activeInHierarchy_) continue;
        go->activeInHierarchy_ = active;
        if (!active) deactivated.push_back(go);
    }
    for (GameObject* go : subtree) {
        if (!IsAlive(go)) continue;
        // By index, because a callback may add a component and make the vector reallocate.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) RefreshRunnable(b);
        }
    }
    for (GameObject* go : deactivated) {
        // An object that a callback switched on again keeps its routines.
        if (!IsAlive(go) || go->activeInHierarchy_) continue;
        for (const auto& c : go->components_) {
            // Deactivation ends routines only; delayed calls are cancelled by StopScheduled, on
            // destruction.
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) scheduler_.StopRoutinesOf(b);
        }
    }
    ReturnObjectList(std::move(deactivated));
    ReturnObjectList(std::move(subtree));
}

void World::StopScheduled(const Behaviour* b) {
    scheduler_.StopRoutinesOf(b);
    scheduler_.CancelInvoke(b, nullptr);
}

// All four lists are asked whatever steps the type overrides, so Remove must accept a number it
// does not hold.
void World::RemoveFromSteps(const Behaviour* b) {
    const std::uint64_t index = b->creationIndex_;
    fixedUpdates_.Remove(index);
    updates_.Remove(index);
    lateUpdates_.Remove(index);
    pendingStart_.Remove(index);
}

void World::Destroy(Object* object, float delaySeconds) {
    if (!IsAlive(object)) return;
    if (delaySeconds > 0) {
        // The token outlives the object, so ProcessDestroys can see that it died meanwhile without
        // touching the pointer. The due time is in scaled time and does not come closer while
        // timeScale is 0.
        timedDestroys_.push_back({object, object->lifeToken(), time_.time + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Repeated requests for an object are dropped here. A component can be queued twice; the
        // second entry is then skipped by the life check in ProcessDestroys.
        if (go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
    } else if (dynamic_cast<Transform*>(object)) {
        // A delayed request for a transform is refused only when it falls due, since the delay is
        // handled first.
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
                // Copied out first, because t refers into the vector and the erase invalidates it.
                // The index stays, as the next entry has moved into this slot.
                Object* o = t.object;
                timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
                // Without a delay this only queues the object; the loop below destroys it in the
                // same pass.
                Destroy(o);
            } else {
                ++i;
            }
        }
    }
    // Index loop: destruction steps may queue more destructions, which run in this same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        // An earlier entry may have taken this one along, such as a parent queued before its
        // child.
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
    // An unloaded scene is forgotten only after its last root has gone.
    std::erase_if(scenes_, [](const SceneInfo& s) { return !s.loaded && s.roots.empty(); });
}

void World::DestroyObjectNow(GameObject* go) {
    if (go->destroying_) return;
    DispatchScope scope(*this);
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    // Set on the whole subtree before any callback. RefreshRunnable then finds each behaviour not
    // runnable and disables it, and a callback that destroys one of these objects again returns at
    // once.
    for (GameObject* o : subtree)
        o->destroying_ = true;
    // Disable steps, then destruction steps, for the whole subtree, while every object still exists.
    for (GameObject* o : subtree) {
        if (!o->IsAlive()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                RefreshRunnable(b);
                StopScheduled(b);
            }
        }
    }
    for (GameObject* o : subtree) {
        if (!o->IsAlive()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            // Set before the step, so OnDestroy runs once even if it destroys its own component.
            // Components that never had Awake get no OnDestroy.
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Objects that a step put under the subtree go with it.
    std::vector<Transform*> children;
    for (GameObject* o : subtree) {
        if (!o->IsAlive()) continue;
        // A copy, because the nested destruction erases the child from this object's own list.
        children = o->transform_->children_;
        for (Transform* child : children) {
            if (IsAlive(child) && !child->gameObject_->destroying_) DestroyObjectNow(child->gameObject_);
        }
    }
    // Forget every link between the freed objects and the rest. A step may have destroyed an ancestor, which
    // then freed part of this subtree already; what is dead here is done.
    std::erase_if(subtree, [](GameObject* o) { return !o->IsAlive(); });
    // All are marked dead before any link is cut, so that the next loop can tell a parent inside
    // the subtree, now dead, from a living one outside.
    for (GameObject* o : subtree) {
        for (const auto& c : o->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) RemoveFromSteps(b);
            c->MarkDead();
        }
        o->MarkDead();
    }
    for (GameObject* o : subtree) {
        Transform* t = o->transform_;
        // A root leaves its scene's root list. A living parent, which is also the usual case when
        // the destroyed object is itself a child, loses the link. A dead parent needs nothing.
        if (t->parent_ == nullptr) {
            RemoveRoot(o);
        } else if (t->parent_->IsAlive()) {  // moved out of the subtree by a step
            std::erase(t->parent_->children_, t);
            t->parent_ = nullptr;
            t->Moved();
        }
        // Children still alive belong to another destruction that is under way; they no longer have a parent.
        for (Transform* child : t->children_) {
            if (child->IsAlive()) {
                child->parent_ = nullptr;
                child->Moved();
            }
        }
    }
    std::erase_if(batchQueue_, [](Component* c) { return !c->IsAlive(); });
    for (GameObject* o : subtree) {
        const std::size_t index = o->worldIndex_;
        // Swap and pop: removing B from A, B, C, D puts D into slot 1 with worldIndex_ 1, then
        // takes B off the end. The order of objects_ is therefore not creation order.
        if (index != objects_.size() - 1) {
            std::swap(objects_[index], objects_.back());
            objects_[index]->worldIndex_ = index;
        }
        // Moved and not freed, because callers further up the stack may still be using the object.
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
        // Cleared by hand, since RefreshRunnable would still find an enabled, living behaviour and
        // leave it running.
        b->runnable_ = false;
        if (wasRunnable) b->OnDisable();
        StopScheduled(b);
        RemoveFromSteps(b);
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
    // Destructors may destroy more. The scope above stops those nested calls from releasing
    // anything themselves, and this loop picks up what they added.
    while (!deadHosts_.empty() || !deadObjects_.empty()) {
        std::vector<GameObject*> hosts;
        hosts.swap(deadHosts_);
        // Hosts come before the dead objects are freed, because a host may be dead itself and its
        // flag is still written here.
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
    // Raised by hand, not through a scope, so that reaching 0 does not start ReleaseDead; the
    // lists are emptied below instead.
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
                // With destroying_ set on all objects, this can only disable.
                RefreshRunnable(b);
                scheduler_.StopRoutinesOf(b);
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
    scheduler_.Clear();
    // Goes over objects_ and not the collected list, so objects created by the steps above are
    // marked dead too.
    for (auto& o : objects_) {
        for (const auto& c : o->components_)
            c->MarkDead();
        o->MarkDead();
    }
    for (SceneInfo& s : scenes_)
        s.roots.clear();
    // Freed only now that each handle reads as dead, so a component destructor that checks one
    // finds it gone.
    deadHosts_.clear();
    objects_.clear();
    deadObjects_.clear();
    fixedUpdates_.Clear();
    updates_.Clear();
    lateUpdates_.Clear();
    pendingStart_.Clear();
    --dispatchDepth_;
}

}  // namespace Engine
