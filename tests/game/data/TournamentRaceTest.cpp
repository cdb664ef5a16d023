/*
 * Checks how a tournament race rates a player's car, rebuilds its opponent to match, and how
 * regular races are offered and picked by progress. The sum of the car's upgrade levels is
 * compared with three limits to give a difficulty from 3 down to 0, and that difficulty selects
 * the score offset for the opponent. Regular races are first filtered by their progress window,
 * then one is chosen at random or by index from the filtered list. Race records are shared
 * pointers, so several checks compare identity rather than contents. Tests that draw random
 * numbers seed the generator first to stay repeatable.
 */
#include "game/data/TournamentRace.h"
#include "tests/game/data/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/math/Random.h"
#include "game/data/CarInstance.h"
#include "game/data/GlobalParameters.h"

namespace Game::Documents {
namespace {

std::shared_ptr<Race> MakeRace(const std::string& id, int minProgress, int maxProgress) {
    auto race = std::make_shared<Race>();
    race->RaceId = id;
    race->MinProgress = minProgress;
    race->MaxProgress = maxProgress;
    return race;
}

// Splits the total over two upgrades, so a rating that reads just one of them gives wrong results.
// An odd total puts the extra level on BRAKES: 5 becomes ENGINE 2 and BRAKES 3.
CarInstance CarWithTotalLevel(int total) {
    CarInstance car;
    car.CarClassId = "NONE";
    car.UpgradesLevels.Set("ENGINE", total / 2);
    car.UpgradesLevels.Set("BRAKES", total - total / 2);
    return car;
}

// The first three numbers are the limits, total is the car's summed upgrade levels, and difficulty
// is the expected rating, where 3 is the hardest and 0 the easiest.
struct DifficultyCase {
    int hard, medium, easy;
    int total;
    int difficulty;
};

class TournamentRaceDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

// The total is tested against hard, medium and easy in that order, and the first limit it stays
// below gives 3, 2 or 1; otherwise the result is 0. With limits 2, 4, 6 a total of 3 is not below
// 2 but is below 4, so it rates 2. A total equal to a limit belongs to the easier side.
TEST_P(TournamentRaceDifficulty, ComesFromTheUpgradeLimits) {
    const DifficultyCase& c = GetParam();
    TournamentRace race;
    race.UpgradesLimitHard = c.hard;
    race.UpgradesLimitMedium = c.medium;
    race.UpgradesLimitEasy = c.easy;
    EXPECT_EQ(race.GetDifficulty(CarWithTotalLevel(c.total)), c.difficulty);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, TournamentRaceDifficulty,
                         ::testing::Values(DifficultyCase{2, 4, 6, 0, 3}, DifficultyCase{2, 4, 6, 1, 3},
                                           DifficultyCase{2, 4, 6, 2, 2}, DifficultyCase{2, 4, 6, 3, 2},
                                           DifficultyCase{2, 4, 6, 4, 1}, DifficultyCase{2, 4, 6, 5, 1},
                                           DifficultyCase{2, 4, 6, 6, 0}, DifficultyCase{2, 4, 6, 40, 0},
                                           // All limits equal: below is too hard, at or above is easy.
                                           DifficultyCase{3, 3, 3, 2, 3}, DifficultyCase{3, 3, 3, 3, 0},
                                           // No limits at all: always easy.
                                           DifficultyCase{0, 0, 0, 0, 0}));

class TournamentRaceSetUp : public ::testing::Test {
  protected:
    // Limits 1, 2, 3 put ENGINE levels 0 to 3 in four different difficulty bands, and each band
    // has its own offset, so a mix-up between bands changes the expected score.
    void SetUp() override {
        Game::Testing::SetUnitScoreWeights(parameters_);

        userClass_ = std::make_shared<CarClass>("USER", "User");
        CarGameValues base;
        for (int i = 0; i < CarGameValues::kStatCount; ++i)
            base.Stat(i) = 50.0f;
        // Each paid level raises MaxSpeed alone by 1, so with unit weights the user's score
        // differs from level to level.
        CarGameValues step;
        step.MaxSpeed = 1.0f;
        userClass_->Upgrades.Set(
            "ENGINE", CarUpgrade("ENGINE", {CarUpgradeLevel(0, base), CarUpgradeLevel(10, step),
                                            CarUpgradeLevel(10, step), CarUpgradeLevel(10, step)}));

        sharedRace_ = MakeRace("R1", 0, 10);
        // 9 lies outside the 0 to 3 range, so a difficulty that was never written cannot pass for
        // a computed one.
        sharedRace_->Difficulty = 9;
        race_.Race = sharedRace_;
        race_.Reward = 100;
        race_.FuelCost = 2;
        race_.OpponentCar = std::make_shared<CarClass>("CAR_B", "Rival");
        race_.UpgradesLimitHard = 1;
        race_.UpgradesLimitMedium = 2;
        race_.UpgradesLimitEasy = 3;
        race_.EnemyOffsetImpossible = 40;
        race_.EnemyOffsetHard = 20;
        race_.EnemyOffsetMedium = 10;
        race_.EnemyOffsetEasy = -10;
    }

    // The level must be 0 to 3, matching the four ENGINE entries. ENGINE is the sole upgrade set,
    // so this level is also the total that the limits are compared with.
    CarInstance UserCarAt(int engineLevel) const {
        CarInstance car(userClass_, Engine::Guid{});
        car.UpgradesLevels.Set("ENGINE", engineLevel);
        return car;
    }

    GlobalParameters parameters_;
    std::shared_ptr<CarClass> userClass_;
    std::shared_ptr<Race> sharedRace_;
    TournamentRace race_;
};

// The cases run on the same race one after another, so each call starts from the opponent left by
// the previous one. Level 1, for example, is not below the hard limit 1 but is below the medium
// limit 2, which gives difficulty 2 and an offset of 20.
TEST_F(TournamentRaceSetUp, RebuildsTheOpponentInPlaceAndMarksTheSharedRace) {
    const struct {
        int level;
        int difficulty;
        int offset;
    } cases[] = {{0, 3, 40}, {1, 2, 20}, {2, 1, 10}, {3, 0, -10}};
    // Kept as a raw pointer for comparing identity: other holders of this class object must see
    // the rebuilt stats.
    const CarClass* opponent = race_.OpponentCar.get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Engine::Random::InitState(static_cast<std::uint32_t>(100 + c.level));
        const CarInstance user = UserCarAt(c.level);
        race_.GenerateTournamentOpponent(user, parameters_);

        EXPECT_EQ(race_.OpponentCar.get(), opponent) << "the same class object, rebuilt";
        EXPECT_EQ(opponent->ClassId, "CAR_B");
        EXPECT_EQ(opponent->DisplayName, "Rival");
        // The count stays at one on each pass, so the rebuild replaces the old upgrades instead of
        // adding to them.
        ASSERT_EQ(opponent->Upgrades.size(), 1u);
        const CarUpgrade* upgrade = opponent->Upgrades.Find("base");
        ASSERT_NE(upgrade, nullptr);
        ASSERT_EQ(upgrade->Levels.size(), 1u);
        EXPECT_EQ(upgrade->Levels[0].Price, 0);

        // The opponent's whole strength lies in the free first level of "base", so its score
        // without upgrades is its full score. The difference must equal the offset exactly, with
        // no tolerance.
        const float userScore = user.GetCarGameValuesWithCurrentUpgrades().GetScore(parameters_);
        EXPECT_EQ(opponent->GetCarGameValuesWithNoUpgrades().GetScore(parameters_) - userScore,
                  static_cast<float>(c.offset));
        EXPECT_EQ(sharedRace_->Difficulty, c.difficulty);
    }
}

// A missing opponent is created, while a missing race is left null and has no difficulty written
// to it.
TEST_F(TournamentRaceSetUp, WithoutARaceOrOpponentTheSetUpStillGivesAnOpponent) {
    TournamentRace bare;
    bare.GenerateTournamentOpponent(UserCarAt(0), parameters_);
    ASSERT_TRUE(bare.OpponentCar);
    EXPECT_TRUE(bare.OpponentCar->Upgrades.Contains("base"));
    EXPECT_EQ(bare.Race, nullptr);
}

class RegularRaces : public ::testing::Test {
  protected:
    void SetUp() override {
        // The numbers are half-open progress windows: A covers 0 and 1, B covers 1 and 2, D covers
        // 3 and 4. TUTORIAL has equal ends and so covers nothing.
        races_ = {MakeRace("A", 0, 2), MakeRace("B", 1, 3), MakeRace("TUTORIAL", 2, 2), MakeRace("D", 3, 5)};
    }
    std::vector<std::string> AvailableIds(int progress) const {
        std::vector<std::string> ids;
        for (const auto& race : TournamentRace::GetAvailableRandomRaces(races_, progress))
            ids.push_back(race->RaceId);
        return ids;
    }
    std::vector<std::shared_ptr<Race>> races_;
};

TEST_F(RegularRaces, WindowIncludesMinAndExcludesMax) {
    using Ids = std::vector<std::string>;
    EXPECT_EQ(AvailableIds(-1), Ids{});
    EXPECT_EQ(AvailableIds(0), (Ids{"A"}));
    EXPECT_EQ(AvailableIds(1), (Ids{"A", "B"}));
    EXPECT_EQ(AvailableIds(2), (Ids{"B"})) << "an empty window is never offered";
    EXPECT_EQ(AvailableIds(3), (Ids{"D"}));
    EXPECT_EQ(AvailableIds(4), (Ids{"D"}));
    EXPECT_EQ(AvailableIds(5), Ids{});
}

// At progress 1 the offered races are A and B, which are also the first two of races_, so the
// recorded index can be used on races_ directly. In general it counts positions in the filtered
// list. Forty seeds are tried so that both indices turn up.
TEST_F(RegularRaces, RandomRaceIsOneOfTheOfferedRacesAndRecordsItsIndex) {
    auto opponent = std::make_shared<CarClass>("OPP", "Oponente");
    std::set<int> indices;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Engine::Random::InitState(seed);
        const auto race = TournamentRace::GetRandom(races_, 1, 70, 1, opponent);
        ASSERT_TRUE(race);
        EXPECT_FALSE(race->IsTournament());
        ASSERT_GE(race->RandomIndex(), 0);
        ASSERT_LT(race->RandomIndex(), 2);
        EXPECT_EQ(race->Race, races_[static_cast<std::size_t>(race->RandomIndex())])
            << "the shared record itself";
        EXPECT_EQ(race->Reward, 70);
        EXPECT_EQ(race->FuelCost, 1);
        EXPECT_EQ(race->OpponentCar, opponent);
        EXPECT_FALSE(race->OpponentCarAIParameters.has_value());
        indices.insert(race->RandomIndex());
    }
    EXPECT_EQ(indices, (std::set<int>{0, 1}));
}

// Progress 5 is already past D, whose maximum is excluded. An empty choice gives null, as does an
// empty race list.
TEST_F(RegularRaces, NoOfferedRaceGivesNone) {
    EXPECT_EQ(TournamentRace::GetRandom(races_, 5, 70, 1, nullptr), nullptr);
    EXPECT_EQ(TournamentRace::GetRandom({}, 0, 70, 1, nullptr), nullptr);
}

// The argument after the progress is the index into the offered races, not into races_. At
// progress 1 there are two, so index 2 gives null although races_ holds four entries.
TEST_F(RegularRaces, GivenIndexPicksAmongTheOfferedRaces) {
    const auto second = TournamentRace::GetRandom(races_, 1, 1, 70, 1, nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Race->RaceId, "B");
    EXPECT_EQ(second->RandomIndex(), 1);
    EXPECT_EQ(TournamentRace::GetRandom(races_, 1, 2, 70, 1, nullptr), nullptr);
    EXPECT_EQ(TournamentRace::GetRandom(races_, 1, -1, 70, 1, nullptr), nullptr);
}

// A default record counts as a tournament race with index -1. When built from an id, the race
// comes from the lookup, and an unknown id leaves Race null without failing the construction.
TEST(TournamentRace, ConstructionForms) {
    const TournamentRace empty;
    EXPECT_TRUE(empty.IsTournament());
    EXPECT_EQ(empty.RandomIndex(), -1);
    EXPECT_EQ(empty.Race, nullptr);

    const auto known = MakeRace("KNOWN", 0, 1);
    const TournamentRace::RaceLookup lookup = [&known](const std::string& id) {
        return id == "KNOWN" ? known : nullptr;
    };
    const TournamentRace byId("KNOWN", lookup, 5, 1, nullptr, false, 3);
    EXPECT_EQ(byId.Race, known);
    EXPECT_FALSE(byId.IsTournament());
    EXPECT_EQ(byId.RandomIndex(), 3);
    EXPECT_EQ(TournamentRace("MISSING", lookup, 5, 1, nullptr, true, -1).Race, nullptr);
}

TEST(Tournament, RaceByPositionIsNoneOutsideTheList) {
    Tournament tournament;
    tournament.Name = "Cup";
    tournament.RacesList = {std::make_shared<TournamentRace>(), std::make_shared<TournamentRace>()};
    EXPECT_EQ(tournament.GetTournamentRace(0), tournament.RacesList[0]);
    EXPECT_EQ(tournament.GetTournamentRace(1), tournament.RacesList[1]);
    EXPECT_EQ(tournament.GetTournamentRace(2), nullptr);
    EXPECT_EQ(tournament.GetTournamentRace(-1), nullptr);
    EXPECT_EQ(Tournament().GetTournamentRace(0), nullptr);
}

// Difficulty 0, 1 and 2 select easy, medium and hard. Values outside that range, including the 3
// that GetDifficulty can return, give 0 percent for both. All six percentages differ, so a swapped
// field is noticed.
TEST(CarAIParameters, DifficultyPicksTheTuningPercentages) {
    GlobalParameters parameters;
    parameters.AITokenSuccesPercentEasy = 30.0f;
    parameters.AIDriftSuccessPercentEasy = 35.0f;
    parameters.AITokenSuccesPercentMedium = 60.0f;
    parameters.AIDriftSuccessPercentMedium = 65.0f;
    parameters.AITokenSuccesPercentHard = 90.0f;
    parameters.AIDriftSuccessPercentHard = 95.0f;
    const struct {
        int difficulty;
        float token, drift;
    } cases[] = {{-1, 0, 0}, {0, 30, 35}, {1, 60, 65}, {2, 90, 95}, {3, 0, 0}};
    for (const auto& c : cases) {
        const CarAIParameters ai(c.difficulty, parameters);
        EXPECT_EQ(ai.TokenSuccesPercent, c.token) << c.difficulty;
        EXPECT_EQ(ai.DriftSuccessPercent, c.drift) << c.difficulty;
    }
    EXPECT_EQ(CarAIParameters::Default().TokenSuccesPercent, 90.0f);
    EXPECT_EQ(CarAIParameters::Default().DriftSuccessPercent, 90.0f);
}

}  // namespace
}  // namespace Game::Documents
