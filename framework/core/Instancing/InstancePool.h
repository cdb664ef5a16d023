#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace Engine {
class GameObject;
}

namespace TessaroPlatform::Instancing {

// The copies of one object template. A copy's index in the element list is its slot; the free slots (whose
// copies are parked and can be handed out) form a stack, so the copy parked last is handed out first, and
// emptied slots are reused, oldest first, before the list grows.
class InstancePool {
  public:
    // Messages sent to every component of a copy as it is handed out and as it is parked; no receiver is
    // required.
    static constexpr std::string_view kOnInstantiateMethod = "OnPoolInstantiate";
    static constexpr std::string_view kOnReleaseMethod = "OnPoolRelease";

    // The template at `path`: from the named asset bundle when one is given, else from the resources. No
    // asset bundle is ever loaded in this build, so a bundle name yields null, as for a missing template.
    static Engine::Template LoadTemplate(const std::optional<std::string>& bundle, std::string_view path);

    void Init(std::optional<std::string> bundle, std::string type);
    // A parked copy, or a new one when none is parked (or when forced); the pool neither parents nor
    // activates it. Null when the template is missing or the popped slot's copy no longer exists.
    Engine::GameObject* RequestPrefab(bool forceNoPooling);
    // Parks the element: sends "OnPoolRelease", deactivates it and frees its slot. False when not listed.
    bool ReleaseElement(Engine::GameObject* element);
    // Empties the element's slot (destroying the element when asked). False when it is not listed.
    bool RemoveElement(Engine::GameObject* element, bool alsoDestroy);

    // Lists an outside copy as in use, named after the path's file part and a counter ("Cursor_00").
    void InsertInstance(Engine::GameObject* element);
    // Frees every slot in use, without deactivating the copies.
    void ReleaseAll();
    // Destroys every copy and forgets every slot.
    void DestroyAll();
    // Drops the lists; the pool is unusable until Init runs again.
    void End();

    // The number of free slots.
    int ReusableObjectCount() const { return initialised_ ? static_cast<int>(indexTable_.size()) : 0; }
    const std::string& Type() const { return type_; }
    const std::optional<std::string>& Bundle() const { return bundle_; }
    // The element's slot, or -1.
    int SlotOf(const Engine::GameObject* element) const;
    std::size_t SlotCount() const { return elements_.size(); }

  private:
    std::optional<std::string> bundle_;
    std::string type_;
    bool initialised_ = false;
    std::vector<Engine::Ref<Engine::GameObject>> elements_;
    std::vector<int> indexTable_;     // free slots; the last is handed out first
    std::deque<int> indexTableNull_;  // emptied slots, reused oldest first
    int instances_ = 0;
};

}  // namespace TessaroPlatform::Instancing
