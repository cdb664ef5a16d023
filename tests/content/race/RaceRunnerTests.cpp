// Whole races of the built-in data, headless: the runner repeats itself for a seed, every race ends in time,
// and the races a new player meets first are won by a perfect player and lost by a hopeless one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/race/RaceRunner.h"
#include "game/data/DocumentManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Testing {
namespace {

using Content::RaceRunOptions;
using Content::RaceRunResult;
using Content::RaceSession;

class RaceRunner : public ::testing::Test {
  protected:
    static RaceRunResult Run(RaceSession& session, const std::string& raceId, float token, float drift,
                             std::uint32_t seed = 1) {
        RaceRunOptions options;
        options.RaceId = raceId;
        options.UserTokenPercent = token;
        options.UserDriftPercent = drift;
        options.Seed = seed;
        std::string error;
        const std::optional<RaceRunResult> result = session.Run(options, error);
        EXPECT_TRUE(result.has_value()) << raceId << ": " << error;
        return result.value_or(RaceRunResult{});
    }

    Engine::Testing::ScopedDataDirs dirs;
};

TEST_F(RaceRunner, TheSameSeedGivesTheSameResultByteForByte) {
    std::string first;
    std::string firstJson;
    {
        RaceSession session;
        const RaceRunResult a = Run(session, "T1_R2", 70.0f, 60.0f, 42);
        first = a.ToText();
        firstJson = a.ToJson();
        // A second race in the same session repeats the first.
        EXPECT_EQ(Run(session, "T1_R2", 70.0f, 60.0f, 42).ToText(), first);
        EXPECT_NE(Run(session, "T1_R2", 70.0f, 60.0f, 43).ToText(), first);  // the seed matters
    }
    RaceSession session;
    const RaceRunResult b = Run(session, "T1_R2", 70.0f, 60.0f, 42);
    EXPECT_EQ(b.ToText(), first);
    EXPECT_EQ(b.ToJson(), firstJson);
}

TEST_F(RaceRunner, EveryBuiltInRaceEndsWithinTenMinutesOfGameTime) {
    RaceSession session;
    const auto* docs = Managers::DocumentManager::Instance();
    ASSERT_NE(docs, nullptr);
    ASSERT_FALSE(docs->RacesList().empty());
    for (const auto& race : docs->RacesList()) {
        const RaceRunResult result = Run(session, race->RaceId, 80.0f, 80.0f);
        // A loop circuit has no finish: the tutorial ends it, the runner after one lap.
        EXPECT_TRUE(result.Finished || result.LapEnded) << race->RaceId;
        EXPECT_LT(result.GameSeconds, 600.0f) << race->RaceId;
    }
}

TEST_F(RaceRunner, APerfectPlayerWinsTheFirstRacesAndAHopelessOneLosesThem) {
    RaceSession session;
    const auto& tuning = Managers::DocumentManager::GlobalParameters();
    for (const std::string& raceId : {tuning.Tutorial2Race, std::string("T1_R1")}) {
        const RaceRunResult perfect = Run(session, raceId, 100.0f, 100.0f);
        EXPECT_TRUE(perfect.Finished) << raceId;
        EXPECT_TRUE(perfect.Won) << raceId << "\n" << perfect.ToText();
        EXPECT_EQ(perfect.TokensCaught, perfect.TokensTotal) << raceId;
        EXPECT_EQ(perfect.Fails, 0) << raceId;
        EXPECT_GT(perfect.OpponentDistance, 0.0f) << raceId;
        const RaceRunResult hopeless = Run(session, raceId, 0.0f, 0.0f);
        EXPECT_TRUE(hopeless.Finished) << raceId;
        EXPECT_FALSE(hopeless.Won) << raceId << "\n" << hopeless.ToText();
        EXPECT_EQ(hopeless.TokensCaught, 0) << raceId;
        EXPECT_LT(hopeless.OpponentDistance, 0.0f) << raceId;
    }
    // The first tutorial's races are driven alone round the loop: nothing to win, every token to take.
    for (const std::string& raceId :
         {tuning.Tutorial1Race01, tuning.Tutorial1Race02, tuning.Tutorial1Race03}) {
        const RaceRunResult perfect = Run(session, raceId, 100.0f, 100.0f);
        EXPECT_TRUE(perfect.LapEnded) << raceId;
        EXPECT_EQ(perfect.OpponentClassId, "") << raceId;
        EXPECT_EQ(perfect.TokensCaught, perfect.TokensTotal) << raceId;
        EXPECT_EQ(perfect.Fails, 0) << raceId;
        const bool lanes =
            Managers::DocumentManager::Instance()->GetRace(raceId)->Pattern.find('-') != std::string::npos;
        if (lanes) {
            EXPECT_GT(perfect.DriftPercent, 90.0f) << raceId;
        }
        const RaceRunResult hopeless = Run(session, raceId, 0.0f, 0.0f);
        EXPECT_EQ(hopeless.TokensCaught, 0) << raceId;
        // Late taps fail (within a run of tokens one lands on the next token instead).
        EXPECT_EQ(hopeless.Fails > 0, hopeless.TokensTotal > 0) << raceId;
        EXPECT_FLOAT_EQ(hopeless.DriftPercent, 0.0f) << raceId;
    }
}

}  // namespace
}  // namespace Game::Testing
