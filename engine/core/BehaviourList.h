#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class Behaviour;

// Behaviours in creation order, for one step of the frame. A destroyed behaviour leaves a hole, since the
// list may be walked while it goes; Compact removes the holes once no walk is under way.
class BehaviourList {
  public:
    // `creationIndex` grows with every component made, so the list stays sorted by it.
    void Add(Behaviour* behaviour, std::uint64_t creationIndex) {
        slots_.push_back({creationIndex, behaviour});
    }
    // Leaves a hole where the behaviour was (nothing when it is not in the list).
    void Remove(std::uint64_t creationIndex) {
        auto it =
            std::lower_bound(slots_.begin(), slots_.end(), creationIndex,
                             [](const Slot& s, std::uint64_t index) { return s.creationIndex < index; });
        if (it != slots_.end() && it->creationIndex == creationIndex && it->behaviour != nullptr) {
            it->behaviour = nullptr;
            holes_ = true;
        }
    }
    void Vacate(std::size_t i) {
        slots_[i].behaviour = nullptr;
        holes_ = true;
    }
    void Compact() {
        if (!holes_) return;
        std::erase_if(slots_, [](const Slot& s) { return s.behaviour == nullptr; });
        holes_ = false;
    }
    void Clear() {
        slots_.clear();
        holes_ = false;
    }

    bool empty() const { return slots_.empty(); }
    // Behaviours in the list, holes not counted.
    std::size_t count() const {
        return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(),
                                                      [](const Slot& s) { return s.behaviour != nullptr; }));
    }
    // Holes included; the size may grow during a walk (behaviours made by a step are appended).
    std::size_t size() const { return slots_.size(); }
    // Null for a hole.
    Behaviour* operator[](std::size_t i) const { return slots_[i].behaviour; }

  private:
    struct Slot {
        std::uint64_t creationIndex;
        Behaviour* behaviour;
    };
    std::vector<Slot> slots_;
    bool holes_ = false;
};

}  // namespace Engine
