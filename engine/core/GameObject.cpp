/*
 * Creates objects through the current world and reports to it the changes it has to act on, such
 * as an added component or a flipped active flag. A component is linked to its object and stored
 * before the world registers it. Swapping the transform relinks parent, children and object first
 * and frees the old one last.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Last added first, the transform last: later components may refer to earlier ones.
    while (!components_.empty())
        components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    GameObject* go = World::Get().NewObject(std::move(name));
    if (parent) go->transform_->SetParent(parent, false);
    return go;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A layer must be between 0 and 31");
        return;
    }
    // Setting the same layer leaves the stamp alone, so values derived under LayerStamp stay
    // usable.
    if (layer == layer_) return;
    layer_ = layer;
    ++s_layerChanges;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->ApplyActiveState(this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    world_->RegisterComponent(raw);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    Transform* old = transform_;
    replacement->CopyPoseFrom(*old);
    replacement->parent_ = old->parent_;
    replacement->children_ = old->children_;
    // Each child still points at the old transform, which is freed at the end; one missed here
    // would keep a dangling parent.
    for (Transform* child : replacement->children_)
        child->parent_ = replacement.get();
    replacement->Moved();
    if (old->parent_) {
        // Overwriting the slot in place keeps the order among siblings.
        for (Transform*& sibling : old->parent_->children_) {
            if (sibling == old) sibling = replacement.get();
        }
    }
    replacement->gameObject_ = this;
    replacement->creationIndex_ = old->creationIndex_;
    replacement->awoken_ = true;
    std::erase(world_->batchQueue_, old);  // an open creation batch must not keep the freed transform
    transform_ = replacement.get();
    components_.front() = std::move(replacement);  // frees the old transform, whose handles now read as gone
}

void GameObject::SendMessage(std::string_view message) const {
    World::DispatchScope scope(*world_);
    // Index and size are read afresh each turn, because a handler may add components and so move
    // the vector's storage.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_) c->OnMessage(message);
    }
}

}  // namespace Engine
