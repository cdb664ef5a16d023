// Screen roots registered with the instance manager through the screen manager's load and unload events.
#include "framework/core/Bindings/InstanceManagerBindings.h"

#include <gtest/gtest.h>

#include "engine/scene/Resources.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "tests/framework/ui/ScreenTestSupport.h"

namespace ScreenTest {
namespace {

using TessaroPlatform::Bindings::InstanceManagerBindings;
using TessaroPlatform::Instancing::InstanceManager;

// Adds an instance manager and its bindings to the screen fixture, so a test drives only the
// screen manager and watches what gets registered as a result.
class InstanceBindingsTest : public ScreenFixture {
  protected:
    InstanceBindingsTest() {
        Engine::Resources::RegisterTemplate("Test/Token", [] { return Engine::GameObject::Create("Token"); });
        instances = Engine::GameObject::Create("InstanceManager")->AddComponent<InstanceManager>();
        Engine::GameObject::Create("InstanceManagerBindings")->AddComponent<InstanceManagerBindings>();
        Frame();  // the bindings subscribe in their first frame
    }
    // Borrowed: the component belongs to its game object.
    InstanceManager* instances = nullptr;
};

TEST_F(InstanceBindingsTest, AScreenIsARootFromItsLoadRequestAndItsCopiesGoWithItsUnload) {
    S1* screen = manager->LoadAsyncOrGetScreen<S1>();
    Engine::GameObject* root = screen->gameObject();
    EXPECT_TRUE(instances->IsSceneRegistered(root)) << "registered before anything of the screen can ask";
    // Two frames let the load finish, which the assertion below confirms before copies are
    // requested.
    Frame();
    Frame();
    ASSERT_TRUE(manager->HasScreenFinishedLoading(screen));

    Engine::GameObject* inUse = instances->Instantiate(root, std::nullopt, "Test/Token", false);
    Engine::GameObject* parked = instances->Instantiate(root, std::nullopt, "Test/Token", false);
    ASSERT_NE(inUse, nullptr);
    // The parked copy no longer hangs below the screen, so the screen's destruction alone would
    // not remove it; its end shows that the root was unregistered.
    ASSERT_TRUE(instances->Release(parked));
    // Handles are taken before the unload because they turn false once the object is destroyed,
    // while the raw pointers would dangle.
    const Engine::Ref<Engine::GameObject> inUseHandle = inUse;
    const Engine::Ref<Engine::GameObject> parkedHandle = parked;

    screen->persistence = PersistenceHint::UnloadAlways;
    Show(screen, 5);
    ASSERT_TRUE(manager->CloseScreen(5));
    // The root is unregistered within the close itself; the copies are checked one frame later.
    EXPECT_FALSE(instances->IsSceneRegistered(root));
    Frame();
    EXPECT_FALSE(parkedHandle);
    EXPECT_FALSE(inUseHandle) << "destroyed with the screen's object";
    EXPECT_EQ(instances->TrackedCount(), 0u);
    // The pool for the path outlives the screen, but holds nothing to hand out.
    const auto* pool = instances->Pool("Test/Token");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->ReusableObjectCount(), 0);
    Engine::GameObject* fresh =
        instances->Instantiate(manager->RootScreens(), std::nullopt, "Test/Token", false);
    EXPECT_EQ(fresh, nullptr) << "the screens' root itself is no scene root";
}

}  // namespace
}  // namespace ScreenTest
