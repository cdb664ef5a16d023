#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace TessaroPlatform::Utils {

// Searches of an object hierarchy. Every walk is pre-order (the object, then each child in order, each
// recursively) and includes inactive objects. A null starting object finds nothing.
class Scene {
  public:
    // `current` itself when its object bears the name (exactly), else the first match among its children.
    static Engine::Transform* SearchForChildByName(Engine::Transform* current, std::string_view name);
    static Engine::GameObject* SearchForChildByName(Engine::GameObject* current, std::string_view name);

    // The first component of type T in the walk: on `current` itself when it has one.
    template <typename T>
    static T* SearchForFirstComponentInHierarchy(Engine::GameObject* current);
    template <typename T>
    static T* SearchForFirstComponentInHierarchy(Engine::Transform* current) {
        return current ? SearchForFirstComponentInHierarchy<T>(current->gameObject()) : nullptr;
    }

    // Appends, in walk order, the first component of type T of every object that has one (at most one per
    // object).
    template <typename T>
    static void SearchForAllComponentsInHierarchy(Engine::GameObject* current, std::vector<T*>& listOut);
    template <typename T>
    static void SearchForAllComponentsInHierarchy(Engine::Transform* current, std::vector<T*>& listOut) {
        if (current) SearchForAllComponentsInHierarchy<T>(current->gameObject(), listOut);
    }

    // Appends every object below `current` in walk order, each once; `current` itself is not listed.
    static void GetAllGameObjectsBelowHiearchy(Engine::GameObject* current,
                                               std::vector<Engine::GameObject*>& listOut);

    // The names from the top-level object down to this one, joined by "/"; empty for null.
    static std::string GetFullPath(const Engine::GameObject* gameObject);
};

template <typename T>
T* Scene::SearchForFirstComponentInHierarchy(Engine::GameObject* current) {
    if (current == nullptr) return nullptr;
    if (T* found = current->GetComponent<T>()) return found;
    for (Engine::Transform* child : current->transform()->children()) {
        if (T* found = SearchForFirstComponentInHierarchy<T>(child->gameObject())) return found;
    }
    return nullptr;
}

template <typename T>
void Scene::SearchForAllComponentsInHierarchy(Engine::GameObject* current, std::vector<T*>& listOut) {
    if (current == nullptr) return;
    if (T* found = current->GetComponent<T>()) listOut.push_back(found);
    for (Engine::Transform* child : current->transform()->children())
        SearchForAllComponentsInHierarchy<T>(child->gameObject(), listOut);
}

}  // namespace TessaroPlatform::Utils
