#pragma once

#include <string>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

// Whether an asset is listed and saved with the scene by editor tools. The engine
// stores the flags and acts on none of them.
enum class HideFlags { None = 0, HideInHierarchy = 1, DontSave = 2, HideAndDontSave = 3 };

// Base of the render assets (meshes, materials, textures): an engine object with a name, shared by the
// components that use it through `std::shared_ptr`. Destroying one (`Destroy`, `DestroyImmediate`) takes
// effect at once: its handles read as null, its data is freed, and holders of a shared pointer keep an
// empty shell that draws nothing.
class Asset : public Object {
  public:
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    HideFlags hideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

    void Destroy();

  protected:
    Asset() = default;
    explicit Asset(std::string name) : name_(std::move(name)) {}
    // A copy is a new object (its own instance id) with the same name.
    Asset(const Asset& other) : Object(), name_(other.name_), hideFlags_(other.hideFlags_) {}
    Asset& operator=(const Asset&) = delete;

    // Frees the asset's data when it is destroyed.
    virtual void ReleaseData() {}

  private:
    std::string name_;
    HideFlags hideFlags_ = HideFlags::None;
};

// Assets are destroyed at once, whichever of the two is called.
inline void DestroyImmediate(Asset* asset) {
    if (asset != nullptr) asset->Destroy();
}
inline void Destroy(Asset* asset) {
    DestroyImmediate(asset);
}

}  // namespace Engine
