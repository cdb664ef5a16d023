/*
 * The first test follows per-world services from first use to teardown, and the second follows key
 * events from the queue to the queries made in Update. Service creates an instance on first
 * request and FindService only looks for one. Destructors and OnDestroy write to a shared list,
 * which shows the teardown order after the world is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"

using namespace Engine;

namespace {

// Global so that it outlives the worlds whose teardown writes to it; a test clears it before use.
std::vector<std::string> g_order;

struct Counter {
    explicit Counter(World& w) : world(w) {}
    ~Counter() {
        // Records whether the world still counts as the current one while its services are being
        // destroyed.
        g_order.push_back(std::string("Counter.destroyed current=") +
                          (World::Current() == &world ? "1" : "0"));
    }
    World& world;
    int value = 0;
};

struct Other {
    explicit Other(World&) {}
    ~Other() { g_order.push_back("Other.destroyed"); }
};

class UsesServiceOnDestroy : public Behaviour {
  protected:
    void OnDestroy() override {
        // A value of 5 proves that the original Counter answered; a newly created one would give
        // 0.
        g_order.push_back("OnDestroy value=" + std::to_string(World::Get().Service<Counter>().value));
    }
};

TEST(WorldServiceTest, OneInstancePerTypeLivingUntilEveryDestructionStepHasRun) {
    g_order.clear();
    {
        World world(std::make_unique<ManualRealClock>());
        EXPECT_EQ(world.FindService<Counter>(), nullptr);
        Counter& counter = world.Service<Counter>();
        counter.value = 5;
        EXPECT_EQ(&world.Service<Counter>(), &counter);
        EXPECT_EQ(world.FindService<Counter>(), &counter);
        // Created after Counter, so it is destroyed before it.
        world.Service<Other>();
        GameObject::Create("A")->AddComponent<UsesServiceOnDestroy>();
    }
    EXPECT_EQ(g_order, (std::vector<std::string>{"OnDestroy value=5", "Other.destroyed",
                                                 "Counter.destroyed current=1"}));

    // A new world shares no services with the one before it, so its Counter starts again at 0.
    World fresh(std::make_unique<ManualRealClock>());
    EXPECT_EQ(fresh.FindService<Counter>(), nullptr);
    EXPECT_EQ(fresh.Service<Counter>().value, 0);
}

// Records the key queries made in each Update.
class KeyWatcher : public Behaviour {
  public:
    std::vector<std::string> seen;

  protected:
    void Update() override {
        // The pieces carry their own spaces, so the expected strings below must match them
        // exactly. A is never pressed and must not show up.
        seen.push_back(std::string(Input::GetKeyDown(KeyCode::S) ? "down " : "") +
                       (Input::GetKey(KeyCode::S) ? "held " : "") +
                       (Input::GetKeyUp(KeyCode::S) ? "up" : "") + (Input::GetKey(KeyCode::A) ? " A" : ""));
    }
};

TEST(InputTest, QueuedKeyEventsTakeEffectInTheInputStepOfTheNextFrame) {
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::S));  // no world
    Input::QueueKeyEvent(KeyCode::S, true);       // no world: dropped

    World world(std::make_unique<ManualRealClock>());
    KeyWatcher* watcher = GameObject::Create("W")->AddComponent<KeyWatcher>();
    Input::QueueKeyEvent(KeyCode::S, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::S));  // not before the input step
    world.Tick(0.02f);
    Input::QueueKeyEvent(KeyCode::S, true);  // already held: no second "down"
    world.Tick(0.02f);
    Input::QueueKeyEvent(KeyCode::S, false);
    world.Tick(0.02f);
    world.Tick(0.02f);
    // Pressed and released within one frame: down and up in that frame, not held afterwards.
    Input::QueueKeyEvent(KeyCode::S, true);
    // The release does not cancel the press: GetKeyDown and GetKeyUp are both true in that frame,
    // while GetKey already reports the final state.
    Input::QueueKeyEvent(KeyCode::S, false);
    world.Tick(0.02f);
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"down held ", "held ", "up", "", "down up"}));
}

}  // namespace
