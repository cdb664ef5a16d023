/*
 * Hands out copies of one template and takes them back for reuse, tracking each copy by its slot
 * number instead of moving it between lists. A request pops a slot from the free stack and a
 * release pushes it back. When the stack is empty, a new copy is made and its slot pushed first,
 * so both cases leave through the same pop. Init must run before requests, insertions and removals
 * have any effect.
 */
#include "framework/core/Instancing/InstancePool.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"

namespace TessaroPlatform::Instancing {

Engine::Template InstancePool::LoadTemplate(const std::optional<std::string>& bundle, std::string_view path) {
    if (bundle.has_value()) return Engine::Template();
    return Engine::Resources::LoadTemplate(path);
}

void InstancePool::Init(std::optional<std::string> bundle, std::string type) {
    bundle_ = std::move(bundle);
    type_ = std::move(type);
    instances_ = 0;
    elements_.clear();
    elements_.reserve(16);
    indexTable_.clear();
    indexTableNull_.clear();
    initialised_ = true;
}

int InstancePool::SlotOf(const Engine::GameObject* element) const {
    // Without this test a null argument would match an emptied slot, whose reference also yields
    // null.
    if (element == nullptr) return -1;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].get() == element) return static_cast<int>(i);
    }
    return -1;
}

Engine::GameObject* InstancePool::RequestPrefab(bool forceNoPooling) {
    if (!initialised_) return nullptr;
    if (indexTable_.empty() || forceNoPooling) {
        const Engine::Template original = LoadTemplate(bundle_, type_);
        if (!original) return nullptr;
        Engine::GameObject* copy = Engine::Instantiate(original);
        if (copy == nullptr) return nullptr;
        int slot;
        if (!indexTableNull_.empty()) {
            slot = indexTableNull_.front();
            indexTableNull_.pop_front();
            elements_[static_cast<std::size_t>(slot)] = copy;
        } else {
            slot = static_cast<int>(elements_.size());
            elements_.emplace_back(copy);
        }
        // The new slot goes on top of the stack, so a forced request gets the new copy and not a
        // parked one beneath it.
        indexTable_.push_back(slot);
    }
    const int slot = indexTable_.back();
    indexTable_.pop_back();
    Engine::GameObject* element = elements_[static_cast<std::size_t>(slot)].get();
    if (element == nullptr) return nullptr;
    element->SendMessage(kOnInstantiateMethod);
    return element;
}

bool InstancePool::ReleaseElement(Engine::GameObject* element) {
    const int slot = SlotOf(element);
    if (slot < 0) return false;
    element->SendMessage(kOnReleaseMethod);
    element->SetActive(false);
    indexTable_.push_back(slot);
    return true;
}

bool InstancePool::RemoveElement(Engine::GameObject* element, bool alsoDestroy) {
    if (!initialised_) return false;
    const int slot = SlotOf(element);
    if (slot < 0) return false;
    // The slot must leave the free stack, or a later request could pop it while it is empty. The
    // list itself is not shortened, so other copies keep their slots: removing 1 from 0, 1, 2
    // leaves 2 in place.
    std::erase(indexTable_, slot);
    if (alsoDestroy) Engine::Destroy(element);
    elements_[static_cast<std::size_t>(slot)].reset();
    indexTableNull_.push_back(slot);
    return true;
}

void InstancePool::InsertInstance(Engine::GameObject* element) {
    if (!initialised_ || element == nullptr) return;
    // "UI/Cursor" gives "Cursor"; a path without a slash is used whole.
    const std::size_t separator = type_.find_last_of('/');
    const std::string file = separator == std::string::npos ? type_ : type_.substr(separator + 1);
    element->SetName(Engine::Format("{0}_{1:00}", file, instances_++));
    elements_.emplace_back(element);
    element->SetActive(true);
    element->SendMessage(kOnInstantiateMethod);
}

// Emptied and already parked slots are skipped, so no slot is pushed twice here. With slots 0, 1,
// 2 in the list and 1 parked, the stack goes from [1] to [1, 0, 2], and the next request gets 2.
void InstancePool::ReleaseAll() {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const int slot = static_cast<int>(i);
        Engine::GameObject* element = elements_[i].get();
        if (element == nullptr ||
            std::find(indexTable_.begin(), indexTable_.end(), slot) != indexTable_.end())
            continue;
        element->SendMessage(kOnReleaseMethod);
        indexTable_.push_back(slot);
    }
}

void InstancePool::DestroyAll() {
    for (const auto& element : elements_) {
        if (element) Engine::Destroy(element.get());
    }
    elements_.clear();
    indexTable_.clear();
    indexTableNull_.clear();
}

// Destroy is not called on the copies here, unlike in DestroyAll, which in turn keeps the naming
// counter and the initialised state.
void InstancePool::End() {
    elements_ = {};
    indexTable_ = {};
    indexTableNull_ = {};
    instances_ = 0;
    initialised_ = false;
}

}  // namespace TessaroPlatform::Instancing
