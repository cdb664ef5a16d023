/*
 * Tests the resource tables: templates that build object trees, records for clips, sprites and
 * fonts, and data files found by name. The fixture registers two templates whose Part components
 * write their life-cycle steps to a shared journal. A test instantiates a template, takes the
 * journal and compares the order of steps, then often ticks the world to see what was left for the
 * next frame. Taking empties the journal, so each comparison covers just the steps since the last
 * one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Resources.h"
#include "tests/engine/platform/PlatformTestSupport.h"

using namespace Engine;

namespace {

// The way from a Part to the running fixture's journal. While it is null, steps are dropped.
std::vector<std::string>* g_steps = nullptr;

// Journals its steps and what its creation step saw.
class Part : public Behaviour {
  public:
    int speed = 0;
    // Starts at -1, which no builder here sets, so a creation step that never ran can't pass for
    // one that saw 0.
    int speedSeenInAwake = -1;
    std::size_t childrenSeenInAwake = 0;
    bool parentSeenInAwake = false;

  protected:
    // Copies the values at this moment, because a later look at the fields couldn't tell whether
    // they were set before or after this step.
    void Awake() override {
        speedSeenInAwake = speed;
        childrenSeenInAwake = transform()->childCount();
        parentSeenInAwake = transform()->parent() != nullptr;
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }

  private:
    // Entries read as object name, dot, step, such as "Wheel.Awake", so parts on different objects
    // can be told apart.
    void Note(const char* step) {
        if (g_steps) g_steps->push_back(name() + "." + step);
    }
};

// The journal is declared before the world, so it is destroyed after it. The destructor clears the
// pointer before either goes, so steps run while the world is torn down are not recorded.
class ResourcesTest : public ::testing::Test {
  protected:
    ResourcesTest() : world(std::make_unique<ManualRealClock>()) {
        g_steps = &steps;
        Resources::RegisterTemplate("Cars/CAR_T", [] {
            GameObject* root = GameObject::Create("CAR_T");
            Part* part = root->AddComponent<Part>();
            // Set after AddComponent returns, so Awake sees 42 only if it is held back until the
            // builder is done.
            part->speed = 42;
            GameObject::Create("Wheel", root->transform())->AddComponent<Part>()->speed = 1;
            return root;
        });
        Resources::RegisterTemplate("UI/Hidden", [] {
            GameObject* root = GameObject::Create("Hidden");
            // Switched off before the Part is added, so the component never sits on an active
            // object during the build.
            root->SetActive(false);
            root->AddComponent<Part>();
            return root;
        });
    }
    ~ResourcesTest() override { g_steps = nullptr; }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(steps);
        return out;
    }

    std::vector<std::string> steps;
    World world;
};

using Steps = std::vector<std::string>;

// Covers the three ways to instantiate: under a parent, with no parent, and at a given position
// and rotation under a parent.
TEST_F(ResourcesTest, InstantiateBuildsAFreshCopyWhoseCreationStepsSeeTheBuildersFieldsAndParent) {
    const Template car = Resources::Load<Template>("Cars/CAR_T");
    ASSERT_TRUE(car);
    EXPECT_EQ(car.path(), "Cars/CAR_T");

    GameObject* parent = GameObject::Create("Root");
    parent->transform()->SetLocalPosition(Vector3(10, 0, 0));
    GameObject* copy = Instantiate(car, parent->transform());
    ASSERT_NE(copy, nullptr);
    // Every creation step ran inside the call, after the whole copy was built and parented.
    EXPECT_EQ(Take(), (Steps{"CAR_T.Awake", "CAR_T.OnEnable", "Wheel.Awake", "Wheel.OnEnable"}));
    Part* part = copy->GetComponent<Part>();
    EXPECT_EQ(part->speedSeenInAwake, 42);
    // The wheel is created after the root's Part, so a count of 1 shows that Awake waited for the
    // whole tree.
    EXPECT_EQ(part->childrenSeenInAwake, 1u);
    EXPECT_TRUE(part->parentSeenInAwake);
    EXPECT_EQ(copy->name(), "CAR_T");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->position(), Vector3(10, 0, 0));  // local values kept

    GameObject* second = Instantiate(car);
    EXPECT_NE(second, copy);
    EXPECT_NE(second->GetComponent<Part>(), part);
    EXPECT_EQ(second->transform()->parent(), nullptr);
    EXPECT_EQ(second->scene(), world.activeScene());

    GameObject* placed = Instantiate(car, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), parent->transform());
    EXPECT_EQ(placed->transform()->parent(), parent->transform());
    EXPECT_NEAR(placed->transform()->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(placed->transform()->position().z, 3.0f, 1e-5f);
    // The position passed in is a world position: with the parent at x = 10, world x = 1 becomes
    // local 1 - 10 = -9.
    EXPECT_NEAR(placed->transform()->localPosition().x, -9.0f, 1e-5f);

    world.Tick(0.02f);
    // The journal also holds the creation steps of the second and third copies, so the test counts
    // one entry instead of comparing the list. Three copies give three starts.
    const Steps started = Take();
    EXPECT_EQ(std::count(started.begin(), started.end(), "CAR_T.Start"), 3);
}

// Awake runs even on an inactive copy, while OnEnable and Start wait until it is activated.
TEST_F(ResourcesTest, InactiveTemplateRootKeepsItsFlagAndRunsOnlyItsCreationSteps) {
    GameObject* copy = Instantiate(Resources::LoadTemplate("UI/Hidden"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(Take(), (Steps{"Hidden.Awake"}));
    world.Tick(0.02f);
    EXPECT_TRUE(Take().empty());
    copy->SetActive(true);
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Steps{"Hidden.OnEnable", "Hidden.Start"}));
}

// The copy keeps its own active flag, but the inactive parent decides whether it is active in the
// hierarchy, so only Awake runs.
TEST_F(ResourcesTest, ActiveTemplateUnderAnInactiveParentIsNotEnabled) {
    GameObject* parent = GameObject::Create("Pool");
    parent->SetActive(false);
    GameObject* copy = Instantiate(Resources::LoadTemplate("Cars/CAR_T"), parent->transform());
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_EQ(Take(), (Steps{"CAR_T.Awake", "Wheel.Awake"}));
}

TEST_F(ResourcesTest, UnknownNamesAreAbsentAndLogged) {
    LogCapture log;
    const Template missing = Resources::LoadTemplate("Cars/NOPE");
    EXPECT_TRUE(missing.IsNull());
    EXPECT_EQ(log.CountContaining(LogType::Warning, "Cars/NOPE"), 1u);
    EXPECT_EQ(Instantiate(missing), nullptr);
    // The failed load logs a warning. The one error comes from instantiating the null template.
    EXPECT_EQ(log.Count(LogType::Error), 1u);

    // A clip path is not a template path, and the reverse.
    Resources::RegisterAudioClip("Audio/OnlyAClip", 1.0f);
    EXPECT_TRUE(Resources::LoadTemplate("Audio/OnlyAClip").IsNull());
    EXPECT_EQ(Resources::LoadAudioClip("Cars/CAR_T"), nullptr);
    EXPECT_EQ(Resources::Load<Sprite>("../Sprites/x"), nullptr);
    EXPECT_EQ(Resources::Load<Font>("Arial"), nullptr);
    EXPECT_FALSE(Resources::Contains<Template>("Cars/NOPE"));
    EXPECT_TRUE(Resources::Contains<Template>("Cars/CAR_T"));

    // A builder may return null. Instantiating then gives null and logs one error that names the
    // path.
    Resources::RegisterTemplate("Empty/Nothing", [] { return static_cast<GameObject*>(nullptr); });
    log.Clear();
    EXPECT_EQ(Instantiate(Resources::LoadTemplate("Empty/Nothing")), nullptr);
    EXPECT_EQ(log.CountContaining(LogType::Error, "Empty/Nothing"), 1u);
}

TEST_F(ResourcesTest, RecordTablesHoldClipsSpritesAndFonts) {
    Resources::RegisterAudioClip("Audio/Horn", 1.5f);
    AudioClip* clip = Resources::Load<AudioClip>("Audio/Horn");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Audio/Horn");
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    // A negative length is stored as 0.
    EXPECT_EQ(Resources::RegisterAudioClip("Audio/Negative", -2.0f)->length(), 0.0f);

    Resources::RegisterSprite("Sprites/Flag", 64, 32, 50);
    Sprite* sprite = Resources::LoadSprite("Sprites/Flag");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect().width, 64.0f);
    EXPECT_EQ(sprite->rect().height, 32.0f);
    EXPECT_EQ(sprite->pixelsPerUnit(), 50.0f);

    EXPECT_FALSE(sprite->hasPixels());
    EXPECT_EQ(sprite->texture(), nullptr);

    // A sprite of an atlas: its rectangle in the shared texture and its nine-slice border.
    auto atlas = std::make_shared<const Texture2D>(64, 32);
    Sprite* framed =
        Resources::RegisterSprite("Sprites/Panel", atlas, Rect(8, 4, 24, 16), 50, Vector4(6, 5, 4, 3));
    ASSERT_EQ(Resources::LoadSprite("Sprites/Panel"), framed);
    EXPECT_EQ(framed->texture(), atlas);
    EXPECT_TRUE(framed->hasPixels());
    EXPECT_EQ(framed->rect().x, 8.0f);
    EXPECT_EQ(framed->rect().y, 4.0f);
    EXPECT_EQ(framed->rect().width, 24.0f);
    EXPECT_EQ(framed->rect().height, 16.0f);
    EXPECT_EQ(framed->pixelsPerUnit(), 50.0f);
    EXPECT_EQ(framed->border(), Vector4(6, 5, 4, 3));
    // Size in world units is pixels divided by pixels per unit: 24 / 50 = 0.48.
    EXPECT_FLOAT_EQ(framed->bounds().size().x, 24.0f / 50.0f);
    // An empty path is refused with null, even though the texture and rectangle are usable.
    EXPECT_EQ(Resources::RegisterSprite("", atlas, Rect(0, 0, 1, 1), 100), nullptr);

    Resources::RegisterFont("Digits");
    ASSERT_NE(Resources::LoadFont("Digits"), nullptr);

    // Registering again replaces the entry; handles to the old one read as gone.
    Ref<AudioClip> old = clip;
    Resources::RegisterAudioClip("Audio/Horn", 3.0f);
    EXPECT_FALSE(old);
    EXPECT_FLOAT_EQ(Resources::LoadAudioClip("Audio/Horn")->length(), 3.0f);
}

// Paths are taken relative to the builtin directory, which is a temporary one here.
TEST_F(ResourcesTest, DataFilesResolveInsideTheBuiltinDirectoryOnly) {
    Testing::ScopedDataDirs dirs;
    dirs.UseTempBuiltin();
    std::filesystem::create_directories(dirs.builtin / "sheets");
    std::ofstream(dirs.builtin / "sheets" / "cars.json") << "{\"cars\":[]}";

    LogCapture log;
    EXPECT_TRUE(Resources::RegisterDataFile("CarsSheet", "sheets/cars.json"));
    EXPECT_EQ(Resources::DataFilePath("CarsSheet"), dirs.builtin / "sheets" / "cars.json");
    EXPECT_EQ(Resources::LoadDataFile("CarsSheet"), std::optional<std::string>("{\"cars\":[]}"));

    // The four cases are a step up, a climb out by way of a subfolder, an absolute path and an
    // empty one. Each is refused with one error, which makes the four counted below.
    for (const char* bad : {"../secret", "sheets/../../secret", "/etc/passwd", ""})
        EXPECT_FALSE(Resources::RegisterDataFile("Bad", bad)) << bad;
    EXPECT_EQ(log.Count(LogType::Error), 4u);
    // A refused registration leaves no entry behind under its name.
    EXPECT_FALSE(Resources::LoadDataFile("Bad"));
    // A name is looked up, never joined into a path.
    EXPECT_FALSE(Resources::LoadDataFile("sheets/cars.json"));

    // Registering checks the path but not that the file exists. A missing file shows only when it
    // is loaded, as an empty optional.
    EXPECT_TRUE(Resources::RegisterDataFile("Missing", "sheets/none.json"));
    EXPECT_FALSE(Resources::LoadDataFile("Missing"));
}

// Uses no fixture, so the call has to work without a world, and the operation is finished when it
// is returned, with no tick needed.
TEST(ResourcesNoWorldTest, UnloadUnusedAssetsIsDoneAtOnce) {
    auto op = Resources::UnloadUnusedAssets();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
}

}  // namespace
