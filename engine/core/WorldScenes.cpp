/*
 * Keeps the world's scene records with the root objects of each, and searches objects by name
 * through them. An object's scene_ handle and its entry in a scene's roots must agree, so a root
 * changes scene through RemoveRoot, then AddRoot. Unloading clears the loaded flag but leaves the
 * record in scenes_, so GetScene still returns it while FindScene and Find pass over it.
 */
#include "engine/core/World.h"

// Scenes: the loaded scenes, their root objects and the look-ups over them.
namespace Engine {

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
    // Cleared before the hand-over below, so the loop cannot pick this scene again.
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
    // Loops over a copy, so the iteration stays valid even if destroying an object edits s->roots.
    std::vector<GameObject*> roots = s->roots;
    for (GameObject* root : roots)
        Destroy(root);
}

void World::AddRoot(GameObject* go, SceneHandle scene) {
    SceneInfo* s = GetScene(scene);
    // An unknown handle falls back to the first scene, so scenes_ must not be empty here.
    if (!s) s = &scenes_.front();
    SetSceneRecursive(go, s->handle);
    s->roots.push_back(go);
}

// Finds the list through go->scene_, so it must run before AddRoot overwrites that handle.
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
    // MoveToScene ignores objects that have a parent, so the move starts from the topmost one.
    w.MoveToScene(object->transform()->root()->gameObject(), w.dontDestroyOnLoadScene());
}

namespace {
// Depth-first, parent before children; an inactive object rules out its whole branch.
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

}  // namespace Engine
