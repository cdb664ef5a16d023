/*
 * Runs scene loads and unloads as queued work that the world drives through two per-frame hooks. A
 * load request copies the registered builder into a pending list; OnSceneLoads counts that entry
 * forward each frame and finally hands it to Integrate, which creates the scene and runs the
 * builder. Unloading goes to the world at once, and the asynchronous form then waits in a second
 * list until OnEndOfFrame finds the scene gone. Callers follow both through a shared
 * AsyncOperation. Scene state itself stays in the world, so the queries here read it afresh each
 * time.
 */
#include "engine/scene/SceneManager.h"

#include <exception>
#include <map>

#include "engine/core/Log.h"

namespace Engine {
namespace {

std::map<std::string, SceneBuilder, std::less<>>& SceneTable() {
    static std::map<std::string, SceneBuilder, std::less<>> table;
    return table;
}

// Progress while loading stops short of 1: 0.9 marks "loaded, about to integrate".
constexpr float kLoadingProgressEnd = 0.9f;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Registry

void SceneRegistry::Register(std::string name, SceneBuilder builder) {
    // An empty std::function tests false, so a scene without a callable builder never enters the
    // table.
    if (name.empty() || !builder) {
        Log::Error("A scene needs a name and a builder");
        return;
    }
    SceneTable()[std::move(name)] = std::move(builder);
}

bool SceneRegistry::Contains(std::string_view name) {
    return Find(name) != nullptr;
}

const SceneBuilder* SceneRegistry::Find(std::string_view name) {
    auto& table = SceneTable();
    auto it = table.find(name);
    // Points into the table: registering the name again overwrites the builder behind this
    // pointer.
    return it == table.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------------------------
// Manager

SceneManager::SceneManager(World& world) : world_(world) {
    // The world calls the per-frame hooks through this pointer, so the destructor must take it
    // back. That call also means the world has to be usable until the manager is gone.
    world_.AddSystem(this);
}

SceneManager::~SceneManager() {
    world_.RemoveSystem(this);
}

SceneManager& SceneManager::Get() {
    return World::Get().Service<SceneManager>();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>();
    const SceneBuilder* builder = SceneRegistry::Find(name);
    if (builder == nullptr) {
        Log::Error("The scene \"" + std::string(name) + "\" is not registered and cannot be loaded");
        return operation;
    }
    // The builder and the frame count are copied in, so registering the scene again or calling
    // SetLoadFrames later does not affect a load already requested.
    pending_.push_back(
        PendingLoad{std::string(name), *builder, mode, operation, world_.time().frameCount, loadFrames_});
    return operation;
}

void SceneManager::OnSceneLoads() {
    const std::uint64_t frame = world_.time().frameCount;
    // Index loop: builders and sceneLoaded handlers may request more loads, which wait for a later frame.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        PendingLoad& load = pending_[i];
        // Skips entries already integrated, and those requested in this very frame, including ones
        // appended while the loop runs.
        if (load.operation == nullptr || load.requestFrame >= frame) continue;
        ++load.advanced;
        // With 2 frames and a request in frame 10, frame 11 sets progress to 0.9 * 1 / 2 = 0.45
        // and frame 12 integrates. With 1 frame, the load integrates in frame 11 without an
        // intermediate value.
        if (load.advanced < load.frames) {
            load.operation->progress_ =
                kLoadingProgressEnd * static_cast<float>(load.advanced) / static_cast<float>(load.frames);
            continue;
        }
        // Take what we need out of the entry first: integration may append to pending_.
        std::string name = std::move(load.name);
        SceneBuilder builder = std::move(load.builder);
        const LoadSceneMode mode = load.mode;
        std::shared_ptr<AsyncOperation> operation = std::move(load.operation);
        // Null is the mark by which the erase after the loop recognises a finished entry.
        load.operation = nullptr;

        // From here on `load` may dangle, since a request made by the builder can reallocate
        // pending_; only the locals are used.
        const SceneHandle scene = Integrate(name, builder, mode);
        // The operation is completed before the event is raised, so handlers already see it done
        // and can read its scene.
        operation->scene_ = scene;
        operation->progress_ = 1;
        operation->done_ = true;
        sceneLoaded.Raise(scene, mode);
    }
    // Erasing waits until the loop is over so that the indices stay valid. Until then
    // pendingLoadCount() still includes the loads integrated in this pass.
    std::erase_if(pending_, [](const PendingLoad& l) { return l.operation == nullptr; });
}

SceneHandle SceneManager::Integrate(const std::string& name, const SceneBuilder& builder,
                                    LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // The handles are gathered first, so that no scene is unloaded while the world's scene
        // list is being walked.
        std::vector<SceneHandle> others;
        for (const SceneInfo& s : world_.scenes()) {
            if (s.loaded && s.handle != world_.dontDestroyOnLoadScene()) others.push_back(s.handle);
        }
        for (SceneHandle s : others)
            world_.UnloadScene(s);
    }
    // Must be read before the new scene becomes active, or an additive load would have nothing to
    // go back to.
    const SceneHandle previous = world_.activeScene();
    const SceneHandle scene = world_.CreateScene(name);
    world_.SetActiveScene(scene);
    world_.BeginCreationBatch();
    try {
        SceneBuildContext context{world_, scene, name};
        // A builder that throws is logged and not rethrown: the scene stays with whatever was
        // built so far, and the load still completes.
        builder(context);
    } catch (const std::exception& e) {
        Log::Error("The builder of the scene \"" + name + "\" failed: " + e.what());
    } catch (...) {
        Log::Error("The builder of the scene \"" + name + "\" failed");
    }
    try {
        // Runs even after a failed builder, so the batch opened above is closed on that path too.
        // It has its own try block because creation steps can throw as well.
        world_.EndCreationBatch();
    } catch (const std::exception& e) {
        Log::Error("A creation step of the scene \"" + name + "\" failed: " + e.what());
    } catch (...) {
        Log::Error("A creation step of the scene \"" + name + "\" failed");
    }
    if (mode == LoadSceneMode::Additive) {
        // The previous active scene may have been unloaded meanwhile; then the world's fallback stays.
        if (IsLoaded(previous)) {
            // This also overrides any other scene the builder made active.
            world_.SetActiveScene(previous);
        } else if (world_.activeScene() == scene) {
            // The previous scene is gone, so the first scene in the world's list takes over from
            // the new one. If something else became active during the build, it is kept.
            world_.SetActiveScene(world_.scenes().front().handle);
        }
    }
    return scene;
}

bool SceneManager::UnloadScene(std::string_view name) {
    const SceneHandle scene = GetSceneByName(name);
    if (!scene.valid()) {
        Log::Warning("No loaded scene is named \"" + std::string(name) + "\"");
        return false;
    }
    return UnloadScene(scene);
}

bool SceneManager::UnloadScene(SceneHandle scene) {
    // The persistent scene is refused here, and so also when it is asked for by name, since that
    // form ends in this one.
    if (!IsLoaded(scene) || scene == world_.dontDestroyOnLoadScene()) {
        Log::Warning("Only a loaded scene can be unloaded");
        return false;
    }
    world_.UnloadScene(scene);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    // Looked up before unloading, because the scene leaves the loaded scenes at once and its name
    // would no longer lead to it.
    const SceneHandle scene = GetSceneByName(name);
    if (!UnloadScene(name)) return operation;
    unloads_.push_back(PendingUnload{scene, operation});
    return operation;
}

void SceneManager::OnEndOfFrame() {
    // The world forgets an unloaded scene once its last object is destroyed.
    std::erase_if(unloads_, [this](PendingUnload& u) {
        // Still known to the world, so the entry stays for a later end of frame.
        if (world_.GetScene(u.scene) != nullptr) return false;
        u.operation->progress_ = 1;
        u.operation->done_ = true;
        return true;
    });
}

SceneHandle SceneManager::GetSceneByName(std::string_view name) const {
    return world_.FindScene(name);
}

int SceneManager::sceneCount() const {
    int count = 0;
    for (const SceneInfo& s : world_.scenes()) {
        // The same filter as in GetSceneAt, so indices from 0 to sceneCount() - 1 are the ones
        // that give a scene.
        if (s.loaded && s.handle != world_.dontDestroyOnLoadScene()) ++count;
    }
    return count;
}

SceneHandle SceneManager::GetSceneAt(int index) const {
    int i = 0;
    for (const SceneInfo& s : world_.scenes()) {
        if (!s.loaded || s.handle == world_.dontDestroyOnLoadScene()) continue;
        // Only counted scenes advance `i`. With "Main", "DontDestroyOnLoad" and a third loaded
        // scene, index 1 gives the third. A negative or too large index matches nothing and gives
        // an invalid handle.
        if (i++ == index) return s.handle;
    }
    return {};
}

bool SceneManager::IsLoaded(SceneHandle scene) const {
    const SceneInfo* s = world_.GetScene(scene);
    // The world can still know a scene that is already unloading, so finding it is not enough.
    return s != nullptr && s->loaded;
}

std::string SceneManager::SceneName(SceneHandle scene) const {
    const SceneInfo* s = world_.GetScene(scene);
    return (s != nullptr && s->loaded) ? s->name : std::string();
}

std::vector<GameObject*> SceneManager::GetRootGameObjects(SceneHandle scene) const {
    const SceneInfo* s = world_.GetScene(scene);
    if (s == nullptr || !s->loaded) return {};
    // Returns a copy of the list, so a caller can add or remove roots while walking it; the
    // pointers do not keep their objects alive.
    return s->roots;
}

bool SceneManager::SetActiveScene(SceneHandle scene) {
    if (!IsLoaded(scene)) return false;
    world_.SetActiveScene(scene);
    return true;
}

}  // namespace Engine
