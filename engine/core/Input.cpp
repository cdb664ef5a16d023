/*
 * Turns queued key events into held, pressed and released states, one bit per key. Events wait in
 * the queue until the world's input step, so the answers of the queries stay the same between two
 * such steps. Queries and queueing go through the current world and refuse invalid keys before any
 * bit is touched.
 */
#include "engine/core/Input.h"

#include <bitset>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace Engine {
namespace {

// Relies on RightArrow being the last enumerator; a key added after it would count as invalid.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::RightArrow) + 1;

// One per world: the queued events and the state they produce.
class KeyState final : public IWorldSystem {
  public:
    explicit KeyState(World& world) : world_(world) { world_.AddSystem(this); }
    ~KeyState() override { world_.RemoveSystem(this); }
    KeyState(const KeyState&) = delete;
    KeyState& operator=(const KeyState&) = delete;

    void OnInput() override {
        // Down and up last one step, so they are cleared even when no event waits; `held_` carries
        // over.
        down_.reset();
        up_.reset();
        std::vector<std::pair<KeyCode, bool>> events;
        events.swap(queue_);
        for (const auto& [key, pressed] : events) {
            const std::size_t i = static_cast<std::size_t>(key);
            // A press and release in one batch sets both the down and the up bit and leaves the
            // key not held.
            if (pressed && !held_[i]) {
                held_[i] = true;
                down_[i] = true;
            } else if (!pressed && held_[i]) {
                held_[i] = false;
                up_[i] = true;
            }
        }
    }

    void Queue(KeyCode key, bool pressed) { queue_.emplace_back(key, pressed); }
    bool held(KeyCode key) const { return held_[static_cast<std::size_t>(key)]; }
    bool down(KeyCode key) const { return down_[static_cast<std::size_t>(key)]; }
    bool up(KeyCode key) const { return up_[static_cast<std::size_t>(key)]; }

  private:
    World& world_;
    std::vector<std::pair<KeyCode, bool>> queue_;
    std::bitset<kKeyCount> held_;
    std::bitset<kKeyCount> down_;
    std::bitset<kKeyCount> up_;
};

bool Valid(KeyCode key) {
    // A negative value becomes a huge unsigned one, so the single upper bound refuses it too.
    const auto i = static_cast<std::size_t>(key);
    return key != KeyCode::None && i < kKeyCount;
}

const KeyState* Find() {
    World* world = World::Current();
    return world ? world->FindService<KeyState>() : nullptr;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    const KeyState* s = Find();
    return s != nullptr && Valid(key) && s->held(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const KeyState* s = Find();
    return s != nullptr && Valid(key) && s->down(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const KeyState* s = Find();
    return s != nullptr && Valid(key) && s->up(key);
}

void Input::QueueKeyEvent(KeyCode key, bool pressed) {
    World* world = World::Current();
    if (world == nullptr || !Valid(key)) return;
    world->Service<KeyState>().Queue(key, pressed);
}

}  // namespace Engine
