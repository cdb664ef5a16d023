#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

// Builds a fresh hierarchy (its objects, components and their fields) and returns its root.
using TemplateBuilder = std::function<GameObject*()>;

namespace detail {
struct TemplateInstancer;
// A registered template: its path and builder (the resource table owns these).
struct TemplateEntry {
    std::string path;
    TemplateBuilder builder;
};
}  // namespace detail

// A reference to an object template of the resource table: what fields that the editor would set to a
// template hold. A default-constructed template is null. It keeps the builder it was looked up with, so it
// stays usable even if its path is registered again.
class Template {
  public:
    Template() = default;

    bool IsNull() const { return entry_ == nullptr; }
    explicit operator bool() const { return entry_ != nullptr; }
    // The resource path it was registered under ("Cars/CAR_A"); empty for a null template.
    const std::string& path() const;

    bool operator==(const Template& o) const { return entry_ == o.entry_; }

  private:
    friend class Resources;
    friend struct detail::TemplateInstancer;
    explicit Template(std::shared_ptr<const detail::TemplateEntry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<const detail::TemplateEntry> entry_;
};

// A fresh copy of the template: its builder runs inside a creation batch, the copy is parented (local values
// kept, or the world pose kept with worldPositionStays), and then the creation steps of the whole copy run,
// in creation order, before this returns. The copy keeps the active flag its builder gave the root: the
// creation steps of an inactive copy run, its enable steps do not. Without a parent the copy is a root of the
// active scene. The copy's root is named as the builder named it. A null template (or a builder that builds
// nothing) is logged as an error and gives null.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// The same, with the root placed at a world position and rotation.
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace Engine
