#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

enum class LoadSceneMode {
    Single,    // the new scene replaces every loaded scene (except "DontDestroyOnLoad") and becomes active
    Additive,  // the new scene joins the loaded ones; the active scene stays as it was
};

// What a scene builder gets: the scene being built, which is the active scene while the builder runs, so
// `GameObject::Create` puts new root objects into it.
struct SceneBuildContext {
    World& world;
    SceneHandle scene;
    std::string_view name;
};

using SceneBuilder = std::function<void(SceneBuildContext&)>;

// The closed table of scenes: a scene is a named builder. Only registered names can be loaded; a name never
// becomes a file path. Registering a name again replaces its builder. Main thread only.
class SceneRegistry {
  public:
    static void Register(std::string name, SceneBuilder builder);
    static bool Contains(std::string_view name);
    // The builder, or null for an unknown name.
    static const SceneBuilder* Find(std::string_view name);
};

// Progress of a scene load or unload, shared between the scene manager and whoever polls it.
class AsyncOperation {
  public:
    // 0 to 0.9 while loading, 1 once done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // The scene a load created, from the moment it integrated (invalid before, and for an unload), so that a
    // caller can find its objects among several loads of the same name.
    SceneHandle scene() const { return scene_; }

  private:
    friend class SceneManager;
    friend class Resources;
    float progress_ = 0;
    bool done_ = false;
    SceneHandle scene_;
};

// Loads scenes from the registry into one world, over several frames, and unloads them. One per world: reach
// it with `SceneManager::Get()`; it is made on first use and destroyed with the world.
//
// A load requested in frame F advances once in step 2 of each later frame; after `loadFrames` advances (2 by
// default) it integrates: the scene is created and made active, its builder runs inside a creation batch (so
// every creation step runs after the whole scene is built, and objects that creation steps create belong to
// the scene too), the previous active scene is restored (Additive), the operation reports done, and
// `sceneLoaded` is raised. The new objects' first-frame steps then run in step 3 of that same frame, before
// any `Update` sees the operation done. A load therefore never completes in the frame it was requested.
class SceneManager final : public IWorldSystem {
  public:
    explicit SceneManager(World& world);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The current world's scene manager.
    static SceneManager& Get();

    // An unknown name is logged as an error; its operation never completes.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Additive);
    // Unloads the first loaded scene of that name: it leaves the loaded scenes at once and its objects are
    // destroyed at the end of the frame. False (and a warning) when no loaded scene has that name.
    bool UnloadScene(std::string_view name);
    bool UnloadScene(SceneHandle scene);
    // The same; the operation reports done at the end of the frame in which the objects were destroyed. For
    // an unknown name the warning is logged and the operation never completes.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    // The first loaded scene of that name, or an invalid handle.
    SceneHandle GetSceneByName(std::string_view name) const;
    // Loaded scenes in load order, "Main" first and "DontDestroyOnLoad" not counted.
    int sceneCount() const;
    SceneHandle GetSceneAt(int index) const;
    bool IsLoaded(SceneHandle scene) const;
    // Empty for a scene that is not loaded.
    std::string SceneName(SceneHandle scene) const;
    // The root objects of a loaded scene in their order (empty when it is not loaded).
    std::vector<GameObject*> GetRootGameObjects(SceneHandle scene) const;
    SceneHandle activeScene() const { return world_.activeScene(); }
    // False for a scene that is not loaded.
    bool SetActiveScene(SceneHandle scene);

    // Frames a load takes, for loads requested from now on (at least 1).
    int loadFrames() const { return loadFrames_; }
    void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }
    std::size_t pendingLoadCount() const { return pending_.size(); }

    // Raised after each load has integrated and its operation reports done.
    Event<SceneHandle, LoadSceneMode> sceneLoaded;

    void OnSceneLoads() override;
    void OnEndOfFrame() override;

  private:
    struct PendingLoad {
        std::string name;
        SceneBuilder builder;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;
        std::uint64_t requestFrame;
        int frames;
        int advanced = 0;
    };
    struct PendingUnload {
        SceneHandle scene;
        std::shared_ptr<AsyncOperation> operation;
    };

    SceneHandle Integrate(const std::string& name, const SceneBuilder& builder, LoadSceneMode mode);

    World& world_;
    int loadFrames_ = 2;
    std::vector<PendingLoad> pending_;
    std::vector<PendingUnload> unloads_;
};

}  // namespace Engine
