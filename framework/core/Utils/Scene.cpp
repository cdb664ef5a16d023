/*
 * Walks object hierarchies by recursion, downwards for searches and listings, and by a loop up the
 * parents for paths. Returned pointers refer to the existing scene objects; nothing is created.
 */
#include "framework/core/Utils/Scene.h"

namespace TessaroPlatform::Utils {

using Engine::GameObject;
using Engine::Transform;

Transform* Scene::SearchForChildByName(Transform* current, std::string_view name) {
    if (current == nullptr) return nullptr;
    if (current->gameObject()->name() == name) return current;
    for (Transform* child : current->children()) {
        // The first hit ends the whole walk, so a deep match under an earlier child wins over a
        // shallow one under a later child.
        if (Transform* found = SearchForChildByName(child, name)) return found;
    }
    return nullptr;
}

GameObject* Scene::SearchForChildByName(GameObject* current, std::string_view name) {
    Transform* found = SearchForChildByName(current ? current->transform() : nullptr, name);
    return found ? found->gameObject() : nullptr;
}

void Scene::GetAllGameObjectsBelowHiearchy(GameObject* current, std::vector<GameObject*>& listOut) {
    if (current == nullptr) return;
    for (Transform* child : current->transform()->children()) {
        // Added before its own descendants, which keeps parents ahead of children in the list.
        listOut.push_back(child->gameObject());
        GetAllGameObjectsBelowHiearchy(child->gameObject(), listOut);
    }
}

std::string Scene::GetFullPath(const GameObject* gameObject) {
    if (gameObject == nullptr) return {};
    std::string path = gameObject->name();
    // Builds from the leaf upwards, separator first: "C" becomes "/C", then "B/C".
    for (const Transform* t = gameObject->transform()->parent(); t != nullptr; t = t->parent())
        path.insert(0, "/").insert(0, t->gameObject()->name());
    return path;
}

}  // namespace TessaroPlatform::Utils
