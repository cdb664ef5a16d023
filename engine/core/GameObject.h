#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class World;

// Handle of a scene inside the world (0 is never a scene).
struct SceneHandle {
    int id = 0;
    bool valid() const { return id != 0; }
    bool operator==(const SceneHandle&) const = default;
};

// An object of a scene: a name, an own active flag, a layer, a tag, a transform (always its first component),
// ordered components and, through the transform, ordered children.
class GameObject : public Object {
  public:
    // A new active object at the root of the world's active scene, or under `parent` (local values kept).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same, with a transform of a derived type (the UI's RectTransform).
    template <typename TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Changes whenever any object's layer does: values derived from layers still hold while it is the same.
    static std::uint64_t LayerStamp() { return s_layerChanges; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Marks geometry that never moves once built; kept for a renderer's batching, acted on by nothing.
    bool isStatic() const { return isStatic_; }
    void SetIsStatic(bool value) { isStatic_ = value; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    SceneHandle scene() const { return scene_; }
    World* world() const { return world_; }

    template <typename T, typename... CtorArgs>
    T* AddComponent(CtorArgs&&... args);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    void SendMessage(std::string_view message) const;

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World* world, std::string name);
    void AttachComponent(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> replacement);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    static inline std::uint64_t s_layerChanges = 1;
    int layer_ = 0;
    bool isStatic_ = false;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
    bool hasDeadComponents_ = false;  // destroyed components still in components_, removed by the world
    SceneHandle scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t worldIndex_ = 0;
};

template <typename TTransform>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
    static_assert(std::is_base_of_v<Transform, TTransform>);
    GameObject* go = Create(std::move(name), nullptr);
    if constexpr (!std::is_same_v<TTransform, Transform>)
        go->ReplaceTransform(std::make_unique<TTransform>());
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

template <typename T, typename... CtorArgs>
T* GameObject::AddComponent(CtorArgs&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
    auto owned = std::make_unique<T>(std::forward<CtorArgs>(args)...);
    T* raw = owned.get();
    if constexpr (std::is_base_of_v<Behaviour, T>) raw->Behaviour::steps_ = Behaviour::StepsOf<T>();
    const std::shared_ptr<LifeToken> life = raw->lifeToken();
    AttachComponent(std::move(owned));
    // A creation step may have destroyed the component (or its object) already.
    return life->alive ? raw : nullptr;
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children()) {
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_->children())
        child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t != nullptr; t = t->parent()) {
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace Engine
