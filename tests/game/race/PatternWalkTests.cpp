// The pattern text walk on its own: where sections, tokens and lane locks go for a text and the tuning
// values, the gaps read with "." whatever the locale, junk characters, refused values and the caps.
#include "game/race/PatternWalk.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace {

using Game::Race::MaxPatternSections;
using Game::Race::MaxPatternTokens;
using Game::Race::PatternLayout;
using Game::Race::PatternWalkSettings;
using Game::Race::WalkPatternText;

// A 1 km open road from 0 with 2 m blocks, 0.5 m between sections and 2 m tokens.
PatternWalkSettings Road(float length = 1000.0f) {
    PatternWalkSettings s;
    s.trackLength = length;
    s.trackStartPos = 0.0f;
    s.isLoop = false;
    s.splineFinishPercentage = 100.0f;
    s.vertexSpacing = 0.5f;
    s.blockSize = 2.0f;
    s.nitroTokenSize = 2.0f;
    s.withLaneLocks = true;
    return s;
}

PatternLayout Walk(const std::string& text, const PatternWalkSettings& s = Road()) {
    std::string error;
    auto layout = WalkPatternText(text, s, &error);
    EXPECT_TRUE(layout.has_value()) << error;
    return layout.value_or(PatternLayout());
}

// Where the first section lies, or -1 without one.
float FirstSection(const PatternLayout& layout) {
    return layout.sections.empty() ? -1.0f : layout.sections.front().segmentTrackPosition;
}

TEST(PatternWalk, TwoDashesLayOneLaneOfEightSectionsAndSevenQuads) {
    const PatternLayout layout = Walk("--o");
    ASSERT_EQ(layout.sections.size(), 8u);
    for (std::size_t j = 0; j < 8; ++j) {
        const auto& s = layout.sections[j];
        EXPECT_FLOAT_EQ(s.segmentTrackPosition, 0.5f * static_cast<float>(j));
        EXPECT_EQ(s.driftIndex, 0);
        EXPECT_FLOAT_EQ(s.driftT, 0.5f * static_cast<float>(j) / 4.0f);
        EXPECT_FLOAT_EQ(s.driftTrackPosStart, 0.0f);
        EXPECT_FLOAT_EQ(s.driftTrackPosEnd, 4.0f);
        EXPECT_EQ(layout.joinsPrevious[j], j == 0 ? 0 : 1) << j;
    }
    EXPECT_FLOAT_EQ(layout.totalDriftLaneLength, 3.5f);
    EXPECT_EQ(layout.totalDriftZones, 0);
    // The next element begins at the lane's exact end: the token lies in the middle of the block at 4.
    ASSERT_EQ(layout.tokenTrackPositions.size(), 1u);
    EXPECT_FLOAT_EQ(layout.tokenTrackPositions[0], 5.0f);
}

TEST(PatternWalk, TokensLieInTheMiddlesOfTheirBlocks) {
    const PatternLayout layout = Walk("oo o");
    EXPECT_EQ(layout.tokenTrackPositions, (std::vector<float>{1.0f, 3.0f, 7.0f}));
    EXPECT_TRUE(layout.sections.empty());
    EXPECT_FLOAT_EQ(layout.totalDriftLaneLength, 0.0f);
}

struct GapCase {
    const char* text;
    float laneStart;
};

class PatternWalkGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(PatternWalkGap, MovesTheNextElementOn) {
    const PatternLayout layout = Walk(GetParam().text);
    ASSERT_FALSE(layout.sections.empty());
    EXPECT_FLOAT_EQ(FirstSection(layout), GetParam().laneStart);
    EXPECT_FLOAT_EQ(layout.sections.front().driftTrackPosStart, GetParam().laneStart);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PatternWalkGap,
    ::testing::Values(GapCase{" --", 2.0f}, GapCase{"12--", 12.0f}, GapCase{"2.5--", 2.5f},
                      GapCase{"1e1--", 10.0f}, GapCase{"3 4--", 9.0f}, GapCase{"oo3--", 7.0f},
                      // A group that does not read as a number adds nothing; the walk goes on after it.
                      GapCase{"12abc--", 0.0f}, GapCase{"2,5--", 0.0f}, GapCase{"1.2.3--", 0.0f},
                      // Another script's digits begin a group, which does not read.
                      GapCase{"\xD9\xA3\xD9\xA4--", 0.0f},
                      GapCase{"\xD9\xA3"
                              "5--",
                              0.0f},
                      GapCase{"\xC2\xB2--", 0.0f}));

TEST(PatternWalk, ASpaceBetweenLanesBreaksTheStripAndANumberGapJoinsIt) {
    const PatternLayout spaced = Walk("-- --");
    ASSERT_EQ(spaced.sections.size(), 16u);
    EXPECT_EQ(spaced.sections[7].driftIndex, 0);
    EXPECT_EQ(spaced.sections[8].driftIndex, 1);
    EXPECT_FLOAT_EQ(spaced.sections[8].segmentTrackPosition, 6.0f);
    EXPECT_EQ(spaced.joinsPrevious[8], 0);  // a strip of its own
    EXPECT_EQ(spaced.totalDriftZones, 1);
    EXPECT_FLOAT_EQ(spaced.totalDriftLaneLength, 7.0f);

    const PatternLayout gapped = Walk("--5--");
    ASSERT_EQ(gapped.sections.size(), 16u);
    EXPECT_EQ(gapped.sections[8].driftIndex, 1);
    EXPECT_FLOAT_EQ(gapped.sections[8].segmentTrackPosition, 9.0f);
    EXPECT_EQ(gapped.joinsPrevious[8], 1);  // one quad across the gap
    EXPECT_EQ(gapped.totalDriftZones, 1);
    EXPECT_FLOAT_EQ(gapped.totalDriftLaneLength, 7.5f);
}

TEST(PatternWalk, TokensBetweenLanesCloseTheStripAndKeepTheLaneCount) {
    const PatternLayout layout = Walk("--o--");
    ASSERT_EQ(layout.sections.size(), 16u);
    EXPECT_EQ(layout.joinsPrevious[8], 0);
    EXPECT_EQ(layout.sections[8].driftIndex, 1);
    EXPECT_FLOAT_EQ(layout.sections[8].segmentTrackPosition, 6.0f);
    EXPECT_EQ(layout.totalDriftZones, 1);
}

TEST(PatternWalk, LaneLocksComeOnceALanesSectionsReachPastATokensLength) {
    // One block (2 m) never gets past a 2 m token.
    EXPECT_TRUE(Walk("-").laneLocks.empty());
    const PatternLayout two = Walk("--");
    ASSERT_EQ(two.laneLocks.size(), 1u);
    EXPECT_EQ(two.laneLocks[0].firstSection, 0u);
    EXPECT_EQ(two.laneLocks[0].sectionCount, 5u);  // made once the section at 2 m was laid
    EXPECT_FLOAT_EQ(two.laneLocks[0].trackPos, 0.5f);
    // A lane after a space gets its own pair; the lane locks are only made when asked for.
    EXPECT_EQ(Walk("-- --").laneLocks.size(), 2u);
    PatternWalkSettings opponent = Road();
    opponent.withLaneLocks = false;
    EXPECT_TRUE(Walk("-- --", opponent).laneLocks.empty());
}

TEST(PatternWalk, AnOpenRoadStopsAtTheFinishButLaysTheWholeTokenRunBegunBeforeIt) {
    PatternWalkSettings s = Road(100.0f);
    s.splineFinishPercentage = 50.0f;
    const PatternLayout lane = Walk(std::string(40, '-'), s);
    ASSERT_EQ(lane.sections.size(), 100u);
    EXPECT_FLOAT_EQ(lane.sections.back().segmentTrackPosition, 49.5f);
    EXPECT_FALSE(lane.capped);

    EXPECT_EQ(Walk("48oooo o", s).tokenTrackPositions, (std::vector<float>{49.0f, 51.0f, 53.0f, 55.0f}));
    s.isLoop = true;  // a loop has no finish
    EXPECT_EQ(Walk("48oooo o", s).tokenTrackPositions.size(), 5u);
}

TEST(PatternWalk, StartsAtTheCircuitsStart) {
    PatternWalkSettings s = Road();
    s.trackStartPos = 20.0f;
    const PatternLayout layout = Walk("o--", s);
    EXPECT_FLOAT_EQ(layout.tokenTrackPositions.at(0), 21.0f);
    EXPECT_FLOAT_EQ(FirstSection(layout), 22.0f);
}

// Characters outside the language are skipped wherever an element may begin.
class PatternWalkJunk : public ::testing::TestWithParam<const char*> {};

TEST_P(PatternWalkJunk, IsSkipped) {
    const PatternLayout layout = Walk(GetParam());
    EXPECT_EQ(layout.sections.size(), 8u);
    EXPECT_FLOAT_EQ(FirstSection(layout), 0.0f);
    EXPECT_EQ(layout.tokenTrackPositions.size(), 1u);
    EXPECT_FALSE(layout.capped);
}

INSTANTIATE_TEST_SUITE_P(Texts, PatternWalkJunk,
                         ::testing::Values("x--o", "--xo", "--o?", "\t--o", "--o\n", "\xFF--o", "--\xC3\xA9o",
                                           "+.--o", "#--%%o&"));

TEST(PatternWalk, AnEmptyTextLaysNothing) {
    const PatternLayout layout = Walk("");
    EXPECT_TRUE(layout.sections.empty());
    EXPECT_TRUE(layout.tokenTrackPositions.empty());
    EXPECT_FALSE(layout.capped);
}

TEST(PatternWalk, RefusesSpacingsAndBlocksOfZeroOrLessAndARoadWithoutLength) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<PatternWalkSettings> refused;
    for (float bad : {0.0f, -0.5f, nan, inf}) {
        PatternWalkSettings spacing = Road();
        spacing.vertexSpacing = bad;
        PatternWalkSettings block = Road();
        block.blockSize = bad;
        PatternWalkSettings road = Road();
        road.trackLength = bad;
        refused.insert(refused.end(), {spacing, block, road});
    }
    for (const PatternWalkSettings& s : refused) {
        std::string error;
        EXPECT_FALSE(WalkPatternText("--o--", s, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(PatternWalk, SectionsAndTokensAreCappedAtWhatALapOfRoadHolds) {
    PatternWalkSettings loop = Road(100.0f);
    loop.isLoop = true;
    EXPECT_EQ(MaxPatternSections(loop), 252u);  // 200 spaced sections, 50 lanes, 2 more
    EXPECT_EQ(MaxPatternTokens(loop), 51u);

    const PatternLayout lanes = Walk(std::string(100000, '-'), loop);
    EXPECT_TRUE(lanes.capped);
    EXPECT_EQ(lanes.sections.size(), MaxPatternSections(loop));
    const PatternLayout tokens = Walk(std::string(100000, 'o'), loop);
    EXPECT_TRUE(tokens.capped);
    EXPECT_EQ(tokens.tokenTrackPositions.size(), MaxPatternTokens(loop));
    // A huge gap on a loop cannot stall the walk either.
    EXPECT_LE(Walk("1e30" + std::string(1000, '-'), loop).sections.size(), MaxPatternSections(loop));

    // However small the spacing, a lane never holds more than the absolute cap.
    PatternWalkSettings fine = Road();
    fine.vertexSpacing = 1e-6f;
    const PatternLayout dense = Walk("--------", fine);
    EXPECT_TRUE(dense.capped);
    EXPECT_EQ(dense.sections.size(), Game::Race::kMaxPatternSections);
}

TEST(PatternWalk, AnyTextEndsWithinTheCaps) {
    // Texts drawn from the language and its neighbours, on roads of every kind.
    const std::string alphabet = "o- 0123456789.e,x\t\xC3\xA9\xD9\xA3";
    std::mt19937 random(20240501u);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 80u);
        for (int i = 0; i < length; ++i)
            text.push_back(alphabet[random() % alphabet.size()]);
        PatternWalkSettings s = Road(20.0f + static_cast<float>(random() % 200u));
        s.isLoop = (random() % 2u) == 0u;
        s.vertexSpacing = 0.1f + static_cast<float>(random() % 30u) * 0.1f;
        s.blockSize = 0.5f + static_cast<float>(random() % 8u);
        s.trackStartPos = static_cast<float>(random() % 10u);
        const auto layout = WalkPatternText(text, s);
        ASSERT_TRUE(layout.has_value());
        ASSERT_LE(layout->sections.size(), MaxPatternSections(s)) << text;
        ASSERT_LE(layout->tokenTrackPositions.size(), MaxPatternTokens(s)) << text;
        ASSERT_EQ(layout->joinsPrevious.size(), layout->sections.size());
        for (const auto& lock : layout->laneLocks)
            ASSERT_LT(lock.firstSection, lock.sectionCount);
    }
}

// A numeric facet with "," as the decimal point and "." between thousands, as many languages write numbers.
class CommaDecimals : public std::numpunct<char> {
  protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// The C locale of the first installed language that writes "," decimals, or none.
const char* CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "es_ES.UTF-8",
                             "it_IT.UTF-8", "nl_NL.UTF-8", "pt_BR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr && *std::localeconv()->decimal_point == ',')
            return name;
    }
    std::setlocale(LC_NUMERIC, "C");
    return nullptr;
}

TEST(PatternWalk, GapsAreReadWithADotWhateverTheLocale) {
    const std::vector<std::string> texts{"2.5--", "2,5--", "1.5o0.25--", "1.000--"};
    std::vector<float> expected;
    for (const std::string& text : texts)
        expected.push_back(FirstSection(Walk(text)));
    EXPECT_EQ(expected, (std::vector<float>{2.5f, 0.0f, 3.75f, 1.0f}));

    // The program's C++ locale with comma decimals, and the C locale too where such a language is installed.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const char* installed = CommaLocale();
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_FLOAT_EQ(FirstSection(Walk(texts[i])), expected[i])
            << texts[i] << (installed ? installed : "");
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(previous);
    if (installed == nullptr) {
        // No such language is installed: the gaps are read by the engine's invariant parser, whose reads do
        // not change with the C++ locale above either.
        SUCCEED() << "no comma-decimal C locale installed; checked under the C++ locale only";
    }
}

}  // namespace
