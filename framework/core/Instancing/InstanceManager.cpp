/*
 * Hands out copies of templates under registered roots and recycles the pooled ones. Three tables
 * keyed by id or path work together: the scenes with their parked copies, the tracking entry of
 * each pooled copy, and one pool per path. A copy goes from pool to root on a request, back under
 * the pool root on release, and out of the pool and tracking when destroyed. A root has to be
 * registered before anything can be requested for it.
 */
#include "framework/core/Instancing/InstanceManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/core/Instancing/Instance.h"

namespace TessaroPlatform::Instancing {

void InstanceManager::Awake() {
    Singleton::Awake();
    poolRoot_ = Engine::GameObject::Create(std::string(kPoolRootName), transform());
}

// The liveness check comes first because the key is read from the object itself. The returned
// pointer stays valid while other scenes are added, but not once this entry is erased.
InstanceManager::SceneEntry* InstanceManager::FindScene(const Engine::GameObject* sceneRoot) {
    if (!Engine::IsAlive(sceneRoot)) return nullptr;
    auto it = scenes_.find(sceneRoot->GetInstanceID());
    return it == scenes_.end() ? nullptr : &it->second;
}

// Casting the const away is sound because the other overload only reads.
const InstanceManager::SceneEntry* InstanceManager::FindScene(const Engine::GameObject* sceneRoot) const {
    return const_cast<InstanceManager*>(this)->FindScene(sceneRoot);
}

InstancePool* InstanceManager::FindPool(const std::string& path) {
    auto it = pools_.find(path);
    return it == pools_.end() ? nullptr : &it->second;
}

const InstancePool* InstanceManager::Pool(const std::string& path) const {
    auto it = pools_.find(path);
    return it == pools_.end() ? nullptr : &it->second;
}

bool InstanceManager::IsPrefabPoolingEnabled(const std::string& prefab) const {
    auto it = prefabsPooling_.find(prefab);
    return it == prefabsPooling_.end() || it->second;
}

// Pooling needs all three switches to agree: not forced off by the caller, not disabled for the
// path, and on globally. Whatever they say, an unregistered root gets null before any template is
// loaded.
Engine::GameObject* InstanceManager::Instantiate(Engine::GameObject* sceneRoot,
                                                 const std::optional<std::string>& bundle,
                                                 const std::string& path, bool forceNoPooling) {
    if (FindScene(sceneRoot) == nullptr) return nullptr;
    const bool pooled = !forceNoPooling && IsPrefabPoolingEnabled(path) && poolingEnabled_;
    if (pooled) return InstantiatePooled(sceneRoot, bundle, path);

    const Engine::Template original = InstancePool::LoadTemplate(bundle, path);
    if (!original) return nullptr;
    return Engine::Instantiate(original, sceneRoot->transform(), false);
}

Engine::GameObject* InstanceManager::InstantiatePooled(Engine::GameObject* sceneRoot,
                                                       const std::optional<std::string>& bundle,
                                                       const std::string& path) {
    InstancePool* pool = FindPool(path);
    if (pool == nullptr) {
        // The pool is built inside the map and keeps its address as others are added. It is
        // initialised once, with the bundle of the first request; later requests for the same path
        // reuse it whatever bundle they name.
        pool = &pools_[path];
        pool->Init(bundle, path);
    }
    Engine::GameObject* copy = pool->RequestPrefab(false);
    if (copy == nullptr) return nullptr;
    const Engine::Ref<Engine::GameObject> root = sceneRoot;
    // Passing false keeps the copy's local values, so it sits relative to the new parent as it did
    // to the old one.
    copy->transform()->SetParent(sceneRoot->transform(), false);

    SceneEntry* scene = FindScene(sceneRoot);
    if (scene == nullptr) return nullptr;  // the root went away while the copy was made
    const int id = copy->GetInstanceID();
    auto tracked = dynamicGameObjects_.find(id);
    // Parked by this same root: the copy was counted when first handed out here, so the count
    // stays. Two requests give 2; releasing one and requesting again still gives 2.
    if (auto parked = scene->ReleasedGameObjects.find(id); parked != scene->ReleasedGameObjects.end()) {
        scene->ReleasedGameObjects.erase(parked);
        if (tracked == dynamicGameObjects_.end()) {
            dynamicGameObjects_.emplace(id, PoolableGameObjectEntry{root, path, false});
        } else {
            tracked->second.Released = false;
        }
    } else if (tracked != dynamicGameObjects_.end()) {
        // Parked by another root: it moves to this one, with the marker and entry it already has.
        if (SceneEntry* previous = FindScene(tracked->second.SceneRoot.get()))
            previous->ReleasedGameObjects.erase(id);
        tracked->second.SceneRoot = root;
        tracked->second.Released = false;
        // The copy is new to this root, so it counts here, while the previous root's count is not
        // lowered.
        ++scene->PrefabInstanceCount[path];
    } else {
        ++scene->PrefabInstanceCount[path];
        // The marker is added only on a copy's first hand-out. Adding it on reuse would call the
        // destroy handler several times for one copy.
        Instancing::Instance* marker = copy->AddComponent<Instancing::Instance>();
        if (marker != nullptr) {
            marker->OnDestroyInstance.Add(
                [self = Engine::Ref<InstanceManager>(this)](Instancing::Instance* instance) {
                    if (self) self->OnDestroyInstance(instance);
                });
        }
        dynamicGameObjects_.emplace(id, PoolableGameObjectEntry{root, path, false});
    }
    // Activated only after parenting and tracking, so code that runs on activation or in an
    // `OnInstantiate` handler already finds the copy tracked and in use.
    copy->SetActive(true);
    OnInstantiate.Raise(sceneRoot, copy);
    return copy;
}

bool InstanceManager::Release(Engine::GameObject* gameObj) {
    if (!Engine::IsAlive(gameObj)) return false;
    auto tracked = dynamicGameObjects_.find(gameObj->GetInstanceID());
    if (tracked != dynamicGameObjects_.end()) {
        PoolableGameObjectEntry& entry = tracked->second;
        // A second release stops here, so a copy cannot be parked twice and later be given to two
        // callers.
        if (entry.Released) return false;
        SceneEntry* scene = FindScene(entry.SceneRoot.get());
        InstancePool* pool = FindPool(entry.Prefab);
        if (scene != nullptr && pool != nullptr) {
            const Engine::Ref<Engine::GameObject> root = entry.SceneRoot;
            gameObj->transform()->SetParent(poolRoot_ ? poolRoot_->transform() : nullptr, false);
            pool->ReleaseElement(gameObj);
            scene->ReleasedGameObjects.emplace(gameObj->GetInstanceID(), gameObj);
            entry.Released = true;
            OnRelease.Raise(root.get(), gameObj);
            return true;
        }
    }
    // Reached by untracked objects and by tracked ones whose root is no longer registered. For the
    // latter, the marker's event clears the pool slot and the tracking entry when the object is
    // destroyed.
    Engine::Destroy(gameObj);
    return false;
}

bool InstanceManager::RegisterScene(Engine::GameObject* sceneRoot) {
    if (!Engine::IsAlive(sceneRoot) || FindScene(sceneRoot) != nullptr) return false;
    scenes_.emplace(sceneRoot->GetInstanceID(), SceneEntry{.Root = sceneRoot});
    return true;
}

bool InstanceManager::UnregisterScene(Engine::GameObject* sceneRoot) {
    SceneEntry* scene = FindScene(sceneRoot);
    if (scene == nullptr) return false;
    // The references are copied out first because erasing the scene entry also destroys its map of
    // parked copies. Copies already destroyed read as empty and are left out.
    std::vector<Engine::Ref<Engine::GameObject>> parked;
    for (const auto& [id, copy] : scene->ReleasedGameObjects) {
        if (copy) parked.push_back(copy);
    }
    scenes_.erase(sceneRoot->GetInstanceID());
    for (const auto& copy : parked) {
        // The slot is freed now rather than when the copy is gone at the end of the frame, so that no other
        // root is handed a copy that is about to disappear.
        auto tracked = dynamicGameObjects_.find(copy->GetInstanceID());
        if (tracked != dynamicGameObjects_.end()) {
            if (InstancePool* pool = FindPool(tracked->second.Prefab)) pool->RemoveElement(copy.get(), false);
            // With the entry gone, the marker's event finds nothing when the copy is destroyed, so
            // the slot is not removed a second time.
            dynamicGameObjects_.erase(tracked);
        }
        Engine::Destroy(copy.get());
    }
    return true;
}

// All copies are made before any is released; releasing each at once would hand the same one out
// again and leave a single copy for any count. Copies already parked are used first, so a count of
// 3 with 2 parked makes one new copy. With pooling off, the copies are simply destroyed again.
// Failed requests give null, which `Release` ignores.
void InstanceManager::PreCache(Engine::GameObject* sceneRoot, const std::optional<std::string>& bundle,
                               const std::string& path, int count) {
    std::vector<Engine::GameObject*> made;
    for (int i = 0; i < count; ++i)
        made.push_back(Instantiate(sceneRoot, bundle, path, false));
    for (Engine::GameObject* copy : made)
        Release(copy);
}

// Runs while the copy is still being destroyed, so its id can be read. An entry already removed by
// `UnregisterScene` makes this a no-op.
void InstanceManager::OnDestroyInstance(Instancing::Instance* instance) {
    if (instance == nullptr) return;
    Engine::GameObject* copy = instance->gameObject();
    auto tracked = dynamicGameObjects_.find(copy->GetInstanceID());
    if (tracked == dynamicGameObjects_.end()) return;
    if (InstancePool* pool = FindPool(tracked->second.Prefab)) pool->RemoveElement(copy, false);
    dynamicGameObjects_.erase(tracked);
}

bool InstanceManager::IsSceneRegistered(const Engine::GameObject* sceneRoot) const {
    return FindScene(sceneRoot) != nullptr;
}

// True for parked copies as well as those in use; `IsReleased` tells the two apart.
bool InstanceManager::IsTracked(const Engine::GameObject* copy) const {
    return copy != nullptr && dynamicGameObjects_.contains(copy->GetInstanceID());
}

bool InstanceManager::IsReleased(const Engine::GameObject* copy) const {
    if (copy == nullptr) return false;
    auto it = dynamicGameObjects_.find(copy->GetInstanceID());
    return it != dynamicGameObjects_.end() && it->second.Released;
}

// The counts live in the scene entry, so unregistering a root discards them and registering it
// again starts from 0.
int InstanceManager::PrefabInstanceCount(const Engine::GameObject* sceneRoot, const std::string& path) const {
    const SceneEntry* scene = FindScene(sceneRoot);
    if (scene == nullptr) return 0;
    auto it = scene->PrefabInstanceCount.find(path);
    return it == scene->PrefabInstanceCount.end() ? 0 : it->second;
}

std::size_t InstanceManager::ReleasedCount(const Engine::GameObject* sceneRoot) const {
    const SceneEntry* scene = FindScene(sceneRoot);
    return scene != nullptr ? scene->ReleasedGameObjects.size() : 0;
}

}  // namespace TessaroPlatform::Instancing
