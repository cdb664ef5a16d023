/*
 * Checks how upgrade levels turn into prices and car values, first in a lone CarUpgrade, then in a
 * CarClass that sums its upgrades, and last in a CarInstance that keeps only a level per upgrade
 * name and reads the rest from its class. Most cases share the class built by MakeClass, so the
 * expected numbers trace back to its three upgrades. Opponent tests set the random seed before a
 * draw whose outcome matters. Instance tests install a class lookup that all instances share,
 * which has to be cleared again after each test.
 */
#include "game/data/CarClass.h"
#include "tests/game/data/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/data/CarInstance.h"
#include "game/data/GlobalParameters.h"

namespace Game::Documents {
namespace {

// Stats not passed here keep their defaults, so comparing whole sets with == also catches a stat
// that should have stayed untouched.
CarGameValues Values(float barWidth, float acceleration = 0.0f, float maxSpeed = 0.0f) {
    CarGameValues v;
    v.BarWidth = barWidth;
    v.Acceleration = acceleration;
    v.MaxSpeed = maxSpeed;
    return v;
}

// Bar widths 10, 2 and 3 give running totals of 10, 12 and 15, while the acceleration of 1 per
// level counts how many levels were added. The prices all differ, so a read from the wrong level
// shows up.
CarUpgrade ThreeLevels() {
    return CarUpgrade("ENGINE", {CarUpgradeLevel(100, Values(10, 1)), CarUpgradeLevel(20, Values(2, 1)),
                                 CarUpgradeLevel(35, Values(3, 1))});
}

// One level to ask for and the running total expected there, not the values of that level alone.
struct TotalCase {
    int level;
    CarGameValues expected;
};

class CarUpgradeTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(CarUpgradeTotal, SumsLevelsUpToTheGivenOneCountingPastTheLastAsTheLast) {
    const CarUpgrade upgrade = ThreeLevels();
    EXPECT_EQ(upgrade.GetTotalCarValuesAtLevel(GetParam().level), GetParam().expected);
    EXPECT_EQ(upgrade, ThreeLevels()) << "stored levels never change";
}

// Below 0 nothing is added. Level 1 gives 10 + 2 = 12 with acceleration 2, and level 2 adds 3 more
// for 15. Levels 3 and 1000 stay at 15, so the last level is added once and not repeated for each
// level past the end.
INSTANTIATE_TEST_SUITE_P(Cases, CarUpgradeTotal,
                         ::testing::Values(TotalCase{-5, CarGameValues{}}, TotalCase{-1, CarGameValues{}},
                                           TotalCase{0, Values(10, 1)}, TotalCase{1, Values(12, 2)},
                                           TotalCase{2, Values(15, 3)}, TotalCase{3, Values(15, 3)},
                                           TotalCase{1000, Values(15, 3)}));

// Unlike the running total, these readers do not hold an outside level to the last one: a price
// reads as -1 and the values as an empty set.
TEST(CarUpgrade, LevelReadersAtAndPastTheEnds) {
    const CarUpgrade upgrade = ThreeLevels();
    EXPECT_EQ(upgrade.GetMaxLevel(), 2);
    const struct {
        int level;
        int price;
    } prices[] = {{-1, -1}, {0, 100}, {1, 20}, {2, 35}, {3, -1}};
    for (const auto& c : prices)
        EXPECT_EQ(upgrade.GetPriceAtLevel(c.level), c.price) << c.level;

    // Comparing addresses shows that a valid level comes back by reference, not as a copy, so the
    // result depends on the upgrade staying alive.
    EXPECT_EQ(&upgrade.GetValuesAtLevel(1), &upgrade.Levels[1].GameValues) << "the stored object itself";
    EXPECT_EQ(upgrade.GetValuesAtLevel(-1), CarGameValues{});
    EXPECT_EQ(upgrade.GetValuesAtLevel(3), CarGameValues{});

    // Building from plain values gives a single level 0 with price 0, the form a generated
    // opponent also uses for its "base" upgrade.
    const CarUpgrade single("base", Values(7, 8));
    ASSERT_EQ(single.Levels.size(), 1u);
    EXPECT_EQ(single.Levels[0].Price, 0);
    EXPECT_EQ(single.Levels[0].GameValues, Values(7, 8));
    EXPECT_EQ(single.GetMaxLevel(), 0);
    // The maximum level is the last index, so an upgrade with no levels answers -1, which differs
    // from the 0 of a single-level one.
    EXPECT_EQ(CarUpgrade().GetMaxLevel(), -1);
}

// Returns a new class on each call, so a test may change its own without touching the others. The
// upgrades have three, one and two levels, which covers a long one, one that cannot be raised and
// one that can be raised once. The order of the Set calls matters, because instances take over
// this order.
std::shared_ptr<CarClass> MakeClass() {
    auto carClass = std::make_shared<CarClass>("CAR_A", "Car A");
    carClass->Upgrades.Set("ENGINE", ThreeLevels());
    carClass->Upgrades.Set("BRAKES", CarUpgrade("BRAKES", {CarUpgradeLevel(50, Values(0, 0, 20))}));
    carClass->Upgrades.Set(
        "NITRO", CarUpgrade("NITRO", {CarUpgradeLevel(5, Values(1)), CarUpgradeLevel(9, Values(4))}));
    return carClass;
}

TEST(CarClass, PriceAndBaseValuesComeFromEveryLevelZero) {
    const auto carClass = MakeClass();
    // Level 0 prices are part of the car's own price: 100 for ENGINE, 50 for BRAKES and 5 for
    // NITRO make 155. The bar width below is 10 + 0 + 1 = 11 in the same way.
    EXPECT_EQ(carClass->GetCarPrice(), 155);
    EXPECT_EQ(carClass->GetCarGameValuesWithNoUpgrades(), Values(11, 1, 20));
    EXPECT_EQ(CarClass().GetCarPrice(), 0);
}

TEST(CarClass, ValuesAtLevelsSkipUnknownNamesAndLeaveOutMissingUpgrades) {
    const auto carClass = MakeClass();
    // ENGINE at 1, NITRO past its last, an unknown name; BRAKES missing, so not even its level 0 counts.
    const OrderedTable<int> levels{{"ENGINE", 1}, {"TURBO", 3}, {"NITRO", 9}};
    // ENGINE at 1 gives 10 + 2 = 12, and NITRO at 9 counts as its last level, 1 + 4 = 5. The
    // maximum speed of 20 is absent because only BRAKES carries it.
    EXPECT_EQ(carClass->GetCarGameValuesAtUpgradesLevels(levels), Values(12 + 5, 2));
    EXPECT_EQ(carClass->GetCarGameValuesAtUpgradesLevels({}), CarGameValues{});
}

TEST(CarClass, ValueSumsFollowTheTablesInsertionOrder) {
    // In float, (1e8 + 1) - 1e8 is 0 while (-1e8 + 1e8) + 1 is 1: the result shows the order of the
    // additions.
    CarClass carClass("X", "X");
    // The names go in as B, C, A on purpose: a table sorted by name would add A first and give 1
    // instead of 0.
    carClass.Upgrades.Set("B", CarUpgrade("B", Values(1e8f)));
    carClass.Upgrades.Set("C", CarUpgrade("C", Values(1.0f)));
    carClass.Upgrades.Set("A", CarUpgrade("A", Values(-1e8f)));
    EXPECT_EQ(carClass.GetCarGameValuesWithNoUpgrades().BarWidth, 0.0f);
    EXPECT_EQ(carClass.GetCarGameValuesAtUpgradesLevels({{"B", 0}, {"C", 0}, {"A", 0}}).BarWidth, 0.0f);
    // Here the passed level table sets the order, not the class's own: the class still holds B, C,
    // A, yet the sum runs A, B, C.
    EXPECT_EQ(carClass.GetCarGameValuesAtUpgradesLevels({{"A", 0}, {"B", 0}, {"C", 0}}).BarWidth, 1.0f);
}

TEST(CarClass, UnknownUpgradeReadsAsNothing) {
    const auto carClass = MakeClass();
    EXPECT_EQ(carClass->GetUpgradeCarGameValuesAtLevel("TURBO", 0), CarGameValues{});
    // An unknown name answers 0 here, the same as a single-level upgrade, so the maximum alone
    // cannot tell whether an upgrade exists. The price at level 0, -1 for an unknown name, does
    // tell them apart.
    EXPECT_EQ(carClass->GetUpgradeMaxLevel("TURBO"), 0);
    EXPECT_EQ(carClass->GetUpgradePriceAtLevel("TURBO", 0), -1);
    EXPECT_EQ(carClass->GetUpgradeMaxLevel("engine"), 0) << "names are exact";
    EXPECT_EQ(carClass->GetUpgradeMaxLevel("ENGINE"), 2);
    EXPECT_EQ(carClass->GetUpgradePriceAtLevel("NITRO", 1), 9);
    EXPECT_EQ(carClass->GetUpgradeCarGameValuesAtLevel("NITRO", 1), Values(4));
}

// Gives each test a mid-scale base set, four distinct score offsets and three classes to draw
// from.
class CarClassOpponent : public ::testing::Test {
  protected:
    void SetUp() override {
        Game::Testing::SetUnitScoreWeights(parameters_);
        parameters_.ScoreDifferenceTutorial = -20.0f;
        parameters_.ScoreDifferenceEasy = 5.0f;
        parameters_.ScoreDifferenceMedium = 10.0f;
        parameters_.ScoreDifferenceHard = 15.0f;
        // Starting at 50 leaves room on both sides, so the offsets from -20 to 15 are not cut
        // short by the limits of the scale.
        for (int i = 0; i < CarGameValues::kStatCount; ++i)
            base_.Stat(i) = 50.0f;
        classes_ = {std::make_shared<CarClass>("CAR_A", "A"), std::make_shared<CarClass>("CAR_B", "B"),
                    std::make_shared<CarClass>("CAR_C", "C")};
    }
    GlobalParameters parameters_;
    CarGameValues base_;
    std::vector<std::shared_ptr<CarClass>> classes_;
};

// Difficulties 0, 1 and 2 pick the easy, medium and hard offsets. Anything below 0 takes the
// tutorial one, which is negative and makes a weaker opponent, and 3 still takes the hard one.
TEST_F(CarClassOpponent, DifficultyPicksTheScoreOffset) {
    const struct {
        int difficulty;
        float offset;
    } cases[] = {{-1, -20.0f}, {0, 5.0f}, {1, 10.0f}, {2, 15.0f}, {3, 15.0f}};
    for (const auto& c : cases) {
        // The added 10 keeps the seed positive for difficulty -1, which becomes 9, and gives each
        // case its own repeatable draws.
        Engine::Random::InitState(static_cast<std::uint32_t>(c.difficulty + 10));
        const auto opponent =
            CarClass::GetOpponent(base_, c.difficulty, std::string("CAR_X"), parameters_, classes_);
        ASSERT_TRUE(opponent);
        EXPECT_EQ(opponent->ClassId, "CAR_X");
        EXPECT_EQ(opponent->DisplayName, "Oponente");
        // The opponent carries its whole strength in one free single-level upgrade, so reading it
        // with no upgrades returns the full set.
        ASSERT_EQ(opponent->Upgrades.size(), 1u);
        const CarUpgrade* upgrade = opponent->Upgrades.Find("base");
        ASSERT_NE(upgrade, nullptr);
        ASSERT_EQ(upgrade->Levels.size(), 1u);
        EXPECT_EQ(upgrade->Levels[0].Price, 0);
        const CarGameValues values = opponent->GetCarGameValuesWithNoUpgrades();
        EXPECT_EQ(values.GetScore(parameters_) - base_.GetScore(parameters_), c.offset) << c.difficulty;
    }
}

TEST_F(CarClassOpponent, WithoutAClassIdDrawsOneOfTheLoadedClasses) {
    std::set<std::string> drawn;
    // A fixed range of seeds makes the outcome repeatable while giving each of the three classes
    // many chances to be drawn. The set drops repeats, so only which ids occurred matters.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Engine::Random::InitState(seed);
        drawn.insert(CarClass::GetOpponent(base_, 0, std::nullopt, parameters_, classes_)->ClassId);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"CAR_A", "CAR_B", "CAR_C"}));
}

TEST_F(CarClassOpponent, WithNoClassToDrawTheIdStaysEmptyAndAnErrorIsLogged) {
    Engine::LogCapture log;
    // An empty class list is not fatal: the caller still gets an opponent with usable values and
    // must cope with the empty id.
    const auto opponent = CarClass::GetOpponent(base_, 1, std::nullopt, parameters_, {});
    ASSERT_TRUE(opponent);
    EXPECT_TRUE(opponent->ClassId.empty());
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1u);
    EXPECT_TRUE(opponent->Upgrades.Contains("base"));
}

// Counts the lookups, so that tests can tell a class kept by the instance from one fetched again.
class CarInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        carClass_ = MakeClass();
        CarInstance::SetCarClassLookup([this](const std::string& id) -> std::shared_ptr<const CarClass> {
            ++lookups_;
            return id == carClass_->ClassId ? carClass_ : nullptr;
        });
    }
    // The lookup is static and its lambda holds this fixture's pointer, so leaving it installed
    // would let a later test call into a destroyed object.
    void TearDown() override { CarInstance::SetCarClassLookup(nullptr); }

    std::shared_ptr<CarClass> carClass_;
    int lookups_ = 0;
};

TEST_F(CarInstanceTest, NewInstanceHasEveryUpgradeAtLevelZeroInClassOrder) {
    const CarInstance car(carClass_, Engine::Guid{});
    EXPECT_EQ(car.CarClassId, "CAR_A");
    EXPECT_EQ(car.UpgradesLevels, (OrderedTable<int>{{"ENGINE", 0}, {"BRAKES", 0}, {"NITRO", 0}}));
    EXPECT_EQ(car.GetCarClass(), carClass_);
    // A car made from a class already holds it, so GetCarClass above answered without a lookup.
    EXPECT_EQ(lookups_, 0);
    EXPECT_EQ(car.GetCarGameValuesWithCurrentUpgrades(), carClass_->GetCarGameValuesWithNoUpgrades());

    const CarInstance empty(std::make_shared<CarClass>("NEW", "New"), Engine::Guid{});
    EXPECT_TRUE(empty.UpgradesLevels.empty());
}

// Stands for a car read from storage, which has a class id and levels but no class yet. The first
// read of its values resolves the class, and GetCarClass then reuses it, leaving the count at 1.
TEST_F(CarInstanceTest, ReadInstanceLooksItsClassUpOnceAndKeepsIt) {
    CarInstance car;
    car.CarClassId = "CAR_A";
    car.UpgradesLevels.Set("ENGINE", 2);
    EXPECT_EQ(car.GetCarGameValuesWithCurrentUpgrades(), Values(15, 3));
    EXPECT_EQ(car.GetCarClass(), carClass_);
    EXPECT_EQ(lookups_, 1);

    // A later change of the class table does not move a resolved instance.
    CarInstance::SetCarClassLookup(
        [](const std::string&) { return std::make_shared<const CarClass>("Z", "Z"); });
    EXPECT_EQ(car.GetCarClass(), carClass_);
}

TEST_F(CarInstanceTest, UnknownClassReadsAsACarWithoutUpgrades) {
    CarInstance car;
    car.CarClassId = "NOPE";
    car.UpgradesLevels.Set("ENGINE", 1);
    EXPECT_EQ(car.GetCarClass(), nullptr);
    EXPECT_EQ(car.GetCarGameValuesWithCurrentUpgrades(), CarGameValues{});
    EXPECT_EQ(car.GetUpgradeNextLevelPrice("ENGINE"), -1);
    EXPECT_FALSE(car.TryToImproveUpgrade("ENGINE"));
    // The level table belongs to the instance and is read without the class, so the refused raise
    // leaves the stored 1 in place.
    EXPECT_EQ(car.GetUpgradeCurrentLevel("ENGINE"), 1);
}

// The price is -1 where no next level exists, and the preview then equals the current total.
struct NextLevelCase {
    int current;
    int nextPrice;
    CarGameValues withNext;  // ENGINE's contribution with the next level added
};

class CarInstanceNextLevel : public CarInstanceTest, public ::testing::WithParamInterface<NextLevelCase> {};

TEST_P(CarInstanceNextLevel, PriceAndPreviewOfTheNextLevel) {
    const NextLevelCase& c = GetParam();
    CarInstance car(carClass_, Engine::Guid{});
    car.UpgradesLevels.Set("ENGINE", c.current);
    // The preview covers the whole car, so the part of the other two upgrades, bar width 1 and
    // maximum speed 20, is worked out apart. With ENGINE going from 0 to 1 the car then shows 12 +
    // 1 = 13.
    const CarGameValues others = carClass_->GetCarGameValuesAtUpgradesLevels({{"BRAKES", 0}, {"NITRO", 0}});
    EXPECT_EQ(car.GetUpgradeNextLevelPrice("ENGINE"), c.nextPrice);
    EXPECT_EQ(car.GetCargameValuesWithUpgradeNextLevel("ENGINE"), others + c.withNext);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarInstanceNextLevel,
                         ::testing::Values(NextLevelCase{0, 20, Values(12, 2)},
                                           NextLevelCase{1, 35, Values(15, 3)},
                                           // At and past the maximum there is no next level.
                                           NextLevelCase{2, -1, Values(15, 3)},
                                           NextLevelCase{7, -1, Values(15, 3)}));

TEST_F(CarInstanceTest, LevelTableReaders) {
    CarInstance car(carClass_, Engine::Guid{});
    car.UpgradesLevels.Set("ENGINE", 2);
    car.UpgradesLevels.Set("NITRO", 1);
    car.UpgradesLevels.Set("OLD", 4);  // a name the class no longer has still counts in the total
    EXPECT_EQ(car.GetUpgradeCurrentLevel("ENGINE"), 2);
    EXPECT_EQ(car.GetUpgradeCurrentLevel("TURBO"), 0);
    // The sum runs over the stored table: 2 for ENGINE, 0 for BRAKES, 1 for NITRO and 4 for OLD.
    EXPECT_EQ(car.GetTotalUpgradesLevel(), 7);
    EXPECT_EQ(car.GetUpgradeNextLevelPrice("TURBO"), -1);

    // A reset rebuilds the table from the class instead of just zeroing it, so OLD disappears.
    car.ResetAllUpgrades();
    EXPECT_EQ(car.UpgradesLevels, (OrderedTable<int>{{"ENGINE", 0}, {"BRAKES", 0}, {"NITRO", 0}}));
    EXPECT_EQ(car.GetTotalUpgradesLevel(), 0);
}

TEST_F(CarInstanceTest, ImproveRaisesOneLevelUpToTheMaximum) {
    CarInstance car(carClass_, Engine::Guid{});
    car.UpgradesLevels.Remove("NITRO");
    // A name the class does not know is refused before anything is stored, so a failed raise
    // leaves no stray entry.
    EXPECT_FALSE(car.TryToImproveUpgrade("TURBO"));
    EXPECT_FALSE(car.UpgradesLevels.Contains("TURBO"));

    EXPECT_TRUE(car.TryToImproveUpgrade("NITRO")) << "entered at 0, then raised";
    EXPECT_EQ(car.GetUpgradeCurrentLevel("NITRO"), 1);
    // NITRO has two levels, so 1 is its maximum and a further raise is refused without changing
    // the level.
    EXPECT_FALSE(car.TryToImproveUpgrade("NITRO"));
    EXPECT_EQ(car.GetUpgradeCurrentLevel("NITRO"), 1);

    EXPECT_TRUE(car.TryToImproveUpgrade("ENGINE"));
    EXPECT_TRUE(car.TryToImproveUpgrade("ENGINE"));
    EXPECT_FALSE(car.TryToImproveUpgrade("ENGINE"));
    EXPECT_EQ(car.GetUpgradeCurrentLevel("ENGINE"), 2);

    // A single-level upgrade can never be raised; it is entered at 0 on the way.
    car.UpgradesLevels.Remove("BRAKES");
    EXPECT_FALSE(car.TryToImproveUpgrade("BRAKES"));
    ASSERT_TRUE(car.UpgradesLevels.Contains("BRAKES"));
    EXPECT_EQ(car.GetUpgradeCurrentLevel("BRAKES"), 0);
}

TEST_F(CarInstanceTest, ClassWhoseUpgradesHaveOneLevelEach) {
    auto flat = std::make_shared<CarClass>("FLAT", "Flat");
    flat->Upgrades.Set("ENGINE", CarUpgrade("ENGINE", {CarUpgradeLevel(30, Values(5))}));
    flat->Upgrades.Set("WHEELS", CarUpgrade("WHEELS", {CarUpgradeLevel(12, Values(1))}));
    CarInstance car(flat, Engine::Guid{});
    EXPECT_EQ(flat->GetCarPrice(), 42);
    // With level 0 as the maximum, the next price is -1 and a raise is refused, although the class
    // itself costs 30 + 12 = 42.
    for (const char* name : {"ENGINE", "WHEELS"}) {
        EXPECT_EQ(flat->GetUpgradeMaxLevel(name), 0);
        EXPECT_EQ(car.GetUpgradeNextLevelPrice(name), -1);
        EXPECT_FALSE(car.TryToImproveUpgrade(name));
    }
}

}  // namespace
}  // namespace Game::Documents
