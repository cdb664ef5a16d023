#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/Instancing/InstancePool.h"
#include "framework/core/Singleton.h"

namespace Engine {
class GameObject;
}

namespace TessaroPlatform::Instancing {

class Instance;

// Copies of object templates, named by resource path and placed under a scene root: the object of a loaded
// screen's controller. Copies are pooled per path: a released copy is parked, inactive, under the manager's
// child "Object Pool" and handed out again by the next request for its path; the copies a screen root has
// parked are destroyed when the root is unregistered (the screen's unload). Copies in use belong to their
// root's hierarchy and go with it.
//
// A parked copy is handed out to whichever root asks for its path next. It then belongs to that root: it
// leaves the released set of the root that parked it and keeps its one marker and tracking entry.
class InstanceManager : public DesignPatterns::Singleton<InstanceManager> {
  public:
    static constexpr std::string_view kPoolRootName = "Object Pool";
    static constexpr std::string_view kDynamicRootName = "Dynamic Objects";  // nothing uses it

    // (scene root, copy) after a pooled copy was handed out, and after one was parked. Unpooled copies raise
    // neither.
    Engine::Event<Engine::GameObject*, Engine::GameObject*> OnInstantiate;
    Engine::Event<Engine::GameObject*, Engine::GameObject*> OnRelease;

    // A copy of the template at `path` under `sceneRoot` (its local values those of the template), or null
    // when the root is not registered or the template is missing. A pooled copy (pooling on globally and for
    // the path, not forced off) is activated and tracked; an unpooled one keeps the template's active flag
    // and is not tracked.
    Engine::GameObject* Instantiate(Engine::GameObject* sceneRoot, const std::optional<std::string>& bundle,
                                    const std::string& path, bool forceNoPooling);
    // Parks a tracked copy (true). A parked copy gives false and nothing changes; anything untracked (an
    // unpooled copy, a foreign object, a copy whose root is gone) is destroyed and gives false.
    bool Release(Engine::GameObject* gameObj);

    // False, with nothing changed, for a root already registered.
    bool RegisterScene(Engine::GameObject* sceneRoot);
    // Destroys the root's parked copies (at the end of the frame) and forgets the root; false when it is not
    // registered. Its copies in use are left to its hierarchy.
    bool UnregisterScene(Engine::GameObject* sceneRoot);

    // Warm a path's pool: `count` copies made, then released in the same order (the last made is handed out
    // first).
    void PreCache(Engine::GameObject* sceneRoot, const std::optional<std::string>& bundle,
                  const std::string& path, int count);
    void PreCacheByResources(Engine::GameObject* sceneRoot, const std::string& prefab, int count) {
        PreCache(sceneRoot, std::nullopt, prefab, count);
    }
    void PreCacheByAssetBundle(Engine::GameObject* sceneRoot, const std::string& bundle,
                               const std::string& path, int count) {
        PreCache(sceneRoot, bundle, path, count);
    }

    void EnablePrefabPooling(const std::string& prefab, bool enabled) { prefabsPooling_[prefab] = enabled; }
    // True for a path without a switch.
    bool IsPrefabPoolingEnabled(const std::string& prefab) const;
    bool PoolingEnabled() const { return poolingEnabled_; }
    void SetPoolingEnabled(bool enabled) { poolingEnabled_ = enabled; }

    // The handler of every marker: a destroyed copy leaves its pool's slot and its tracking.
    void OnDestroyInstance(Instancing::Instance* instance);

    // Read-outs.
    Engine::GameObject* PoolRoot() const { return poolRoot_.get(); }
    const InstancePool* Pool(const std::string& path) const;
    bool IsSceneRegistered(const Engine::GameObject* sceneRoot) const;
    bool IsTracked(const Engine::GameObject* copy) const;
    std::size_t TrackedCount() const { return dynamicGameObjects_.size(); }
    bool IsReleased(const Engine::GameObject* copy) const;
    // How many copies of the path were first handed out under the root (never lowered).
    int PrefabInstanceCount(const Engine::GameObject* sceneRoot, const std::string& path) const;
    std::size_t ReleasedCount(const Engine::GameObject* sceneRoot) const;

  protected:
    void Awake() override;

  private:
    struct PoolableGameObjectEntry {
        Engine::Ref<Engine::GameObject> SceneRoot;
        std::string Prefab;
        bool Released = false;
    };
    struct SceneEntry {
        Engine::Ref<Engine::GameObject> Root;
        // Parked copies, by instance id.
        std::map<int, Engine::Ref<Engine::GameObject>> ReleasedGameObjects;
        std::map<std::string, int, std::less<>> PrefabInstanceCount;
    };

    SceneEntry* FindScene(const Engine::GameObject* sceneRoot);
    const SceneEntry* FindScene(const Engine::GameObject* sceneRoot) const;
    InstancePool* FindPool(const std::string& path);
    Engine::GameObject* InstantiatePooled(Engine::GameObject* sceneRoot,
                                          const std::optional<std::string>& bundle, const std::string& path);

    bool poolingEnabled_ = true;
    Engine::Ref<Engine::GameObject> poolRoot_;
    std::unordered_map<int, SceneEntry> scenes_;                           // by the root's instance id
    std::unordered_map<int, PoolableGameObjectEntry> dynamicGameObjects_;  // by the copy's instance id
    std::map<std::string, InstancePool, std::less<>> pools_;
    std::map<std::string, bool, std::less<>> prefabsPooling_;
};

}  // namespace TessaroPlatform::Instancing
