/*
 * Both Instantiate overloads end in one routine, which runs the template's builder inside a
 * creation batch of the world, then parents and places the result before the batch closes.
 * Whatever the builder throws is caught and logged. The caller sees a live root or null.
 */
#include "engine/scene/Template.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

namespace detail {
struct TemplateInstancer {
    static GameObject* Run(const Template& original, Transform* parent, bool worldPositionStays,
                           const Vector3* position, const Quaternion* rotation) {
        if (original.IsNull()) {
            Log::Error("Instantiate was given a null template");
            return nullptr;
        }
        const std::string& path = original.entry_->path;
        World& world = World::Get();
        GameObject* root = nullptr;
        world.BeginCreationBatch();
        try {
            root = original.entry_->builder();
            if (IsAlive(root)) {
                if (parent != nullptr) root->transform()->SetParent(parent, worldPositionStays);
                // Position and rotation come as a pair, so one null test covers both. The world
                // pose is set after parenting, because SetParent without worldPositionStays would
                // otherwise move the root away from it.
                if (position != nullptr) root->transform()->SetPositionAndRotation(*position, *rotation);
            } else {
                root = nullptr;
                Log::Error("The template \"" + path + "\" built nothing");
            }
        } catch (const std::exception& e) {
            root = nullptr;
            Log::Error("The template \"" + path + "\" failed: " + e.what());
        } catch (...) {
            root = nullptr;
            Log::Error("The template \"" + path + "\" failed");
        }
        // Reached after a failure too, since both handlers swallow the exception; a return from
        // inside them would leave the batch open.
        world.EndCreationBatch();
        // Tested again because the creation steps that run as the batch ends may destroy the copy.
        return IsAlive(root) ? root : nullptr;
    }
};
}  // namespace detail

const std::string& Template::path() const {
    static const std::string empty;
    return entry_ ? entry_->path : empty;
}

GameObject* Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
    return detail::TemplateInstancer::Run(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return detail::TemplateInstancer::Run(original, parent, false, &position, &rotation);
}

}  // namespace Engine
