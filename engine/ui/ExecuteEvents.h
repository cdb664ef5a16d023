#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

// Delivery of UI events to their handlers.
//
// An object handles an event kind when it is active in hierarchy and has a live component implementing the
// interface. The component's own enabled flag is NOT checked: a disabled handler still receives and decides
// itself. `Execute` calls every such component of the object (in component order) and tells whether there was
// one; `ExecuteHierarchy` delivers to the first object from `root` upwards that handles the kind.
namespace ExecuteEvents {

template <typename THandler>
void GetHandlers(GameObject* go, std::vector<THandler*>& out) {
    if (!IsAlive(go) || !go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        if (!c->IsAlive()) continue;
        if (auto* h = dynamic_cast<THandler*>(c.get())) out.push_back(h);
    }
}

template <typename THandler>
bool CanHandle(GameObject* go) {
    if (!IsAlive(go) || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components()) {
        if (c->IsAlive() && dynamic_cast<THandler*>(c.get()) != nullptr) return true;
    }
    return false;
}

// `call(THandler&)` for every handler of the object. Handlers destroyed (or whose object went inactive) by an
// earlier handler of the same delivery are skipped.
template <typename THandler, typename F>
bool Execute(GameObject* go, F&& call) {
    std::vector<THandler*> handlers;
    GetHandlers<THandler>(go, handlers);
    if (handlers.empty()) return false;
    std::vector<std::shared_ptr<LifeToken>> lives;
    lives.reserve(handlers.size());
    for (THandler* h : handlers)
        lives.push_back(dynamic_cast<Component*>(h)->lifeToken());
    Ref<GameObject> target(go);
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        if (!lives[i]->alive || !target || !target->activeInHierarchy()) continue;
        call(*handlers[i]);
    }
    return true;
}

// The first object from `go` upwards that handles the kind (null when none).
template <typename THandler>
GameObject* GetEventHandler(GameObject* go) {
    if (!IsAlive(go)) return nullptr;
    for (Transform* t = go->transform(); t != nullptr; t = t->parent()) {
        if (CanHandle<THandler>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
}

// Delivers to the first handling object from `root` upwards and returns it (null when none handled it, or
// when a handler destroyed it: the caller never gets a pointer to a freed object).
template <typename THandler, typename F>
GameObject* ExecuteHierarchy(GameObject* root, F&& call) {
    Ref<GameObject> target(GetEventHandler<THandler>(root));
    if (!target) return nullptr;
    Execute<THandler>(target.get(), std::forward<F>(call));
    return target.get();
}

}  // namespace ExecuteEvents

}  // namespace Engine
