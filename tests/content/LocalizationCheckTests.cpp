// The built-in English table, loaded as the game loads it, against what the game asks of it: a text for every
// term code and scenes look up, and format texts whose placeholders match what their readers fill. A bad
// edit of content/data/localization fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/scenes/MenuTerms.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Paths.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalConstants.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using Game::GlobalConstants;

constexpr const char* kLanguage = "English";

// The format texts and the one argument each reader passes as "{0}": the lead distance in metres, the fuel
// one video gives, the missing upgrade levels, the version string, and the drift metres still to go.
constexpr std::string_view kFormatTerms[] = {
    "InGame/GameHUD_DistanceFormat",   "Menus/MenuBuyFuel_WatchFormat", "Menus/MenuRequiredUpgrades",
    "Menus/MenuOptions_VersionFormat", "Tutorial/InGame01Text_05",
};

// Followed at once by a number ("... #2"): may end in a space, but not in a letter or digit.
constexpr std::string_view kTermFollowedByNumber = "Menus/MenuSelectGameMode_TournamentCompleted";

bool IsFormatTerm(std::string_view term) {
    return std::find(std::begin(kFormatTerms), std::end(kFormatTerms), term) != std::end(kFormatTerms);
}

// Every term the game looks up: the code's, then the scenes'.
std::vector<std::string_view> TermsTheGameAsksFor() {
    std::vector<std::string_view> terms(GlobalConstants::AllTerms().begin(),
                                        GlobalConstants::AllTerms().end());
    terms.insert(terms.end(), Game::Content::kUpgradeKindTerms.begin(),
                 Game::Content::kUpgradeKindTerms.end());
    terms.insert(terms.end(), Game::Content::kRaceDifficultyTerms.begin(),
                 Game::Content::kRaceDifficultyTerms.end());
    return terms;
}

// The placeholders ("{0}", "{1:00}") of a text, "{{" and "}}" being literal braces; nothing when a brace
// stands alone or a placeholder is empty.
std::optional<std::set<std::string>> Placeholders(std::string_view text) {
    std::set<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '{' && c != '}') continue;
        if (i + 1 < text.size() && text[i + 1] == c) {
            ++i;
            continue;
        }
        if (c == '}') return std::nullopt;
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos || close == i + 1) return std::nullopt;
        const std::string_view inner = text.substr(i + 1, close - i - 1);
        if (inner.find('{') != std::string_view::npos) return std::nullopt;
        found.insert("{" + std::string(inner) + "}");
        i = close;
    }
    return found;
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

class LocalizationCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const auto file =
            Engine::Paths::BuiltinDataDir() / "localization" / (std::string(kLanguage) + ".json");
        text_ = new std::optional<std::string>(Engine::ReadFile(file, Engine::Localization::kMaxTableBytes));
    }
    static void TearDownTestSuite() {
        delete text_;
        text_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(text_->has_value()) << "no built-in " << kLanguage << " table";
        Engine::Localization::Clear();
        GlobalConstants::SetTermResolver(nullptr);
        ASSERT_TRUE(Engine::Localization::SetLanguage(kLanguage));
    }
    void TearDown() override { Engine::Localization::Clear(); }

    static const std::string& TableText() { return **text_; }
    static Engine::JsonValue Parsed() { return Engine::JsonValue::parse(TableText()); }

    static inline std::optional<std::string>* text_ = nullptr;
};

TEST_F(LocalizationCheck, TheTableIsOneFlatObjectOfTextsWithEachTermOnce) {
    // The parser keeps the last of repeated keys silently, so repeats are counted while parsing.
    std::map<std::string, int> keyCounts;
    const Engine::JsonValue root = Engine::JsonValue::parse(
        TableText(),
        [&keyCounts](int depth, Engine::JsonValue::parse_event_t event, Engine::JsonValue& parsed) {
            if (event == Engine::JsonValue::parse_event_t::key && depth == 1)
                ++keyCounts[parsed.get<std::string>()];
            return true;
        });
    ASSERT_TRUE(root.is_object());
    for (const auto& [term, count] : keyCounts)
        EXPECT_EQ(count, 1) << "\"" << term << "\" appears more than once";
    for (const auto& [term, value] : root.items())
        EXPECT_TRUE(value.is_string()) << "\"" << term << "\" is not a text";
}

TEST_F(LocalizationCheck, EveryTermTheGameAsksForHasText) {
    const std::vector<std::string_view> terms = TermsTheGameAsksFor();
    ASSERT_FALSE(GlobalConstants::AllTerms().empty());
    std::set<std::string_view> seen;
    for (std::string_view term : terms) {
        EXPECT_TRUE(seen.insert(term).second) << "\"" << term << "\" is listed twice";
        const std::string resolved = GlobalConstants::Resolve(term);
        EXPECT_TRUE(std::any_of(resolved.begin(), resolved.end(), [](char c) { return !IsSpace(c); }))
            << "\"" << term << "\" has no text in " << kLanguage;
    }
}

TEST_F(LocalizationCheck, EveryTermOfTheTableIsOneTheGameAsksFor) {
    const std::vector<std::string_view> asked = TermsTheGameAsksFor();
    const std::set<std::string_view> known(asked.begin(), asked.end());
    const Engine::JsonValue table = Parsed();
    for (const auto& [term, value] : table.items())
        EXPECT_TRUE(known.count(term)) << "\"" << term << "\" is looked up by nothing (a misspelt term?)";
}

TEST_F(LocalizationCheck, FormatTextsHoldExactlyThePlaceholdersTheirReadersFill) {
    const std::vector<std::string_view> asked = TermsTheGameAsksFor();
    for (std::string_view term : kFormatTerms)
        EXPECT_NE(std::find(asked.begin(), asked.end(), term), asked.end())
            << "\"" << term << "\" is not a term";
    for (std::string_view term : GlobalConstants::AllTerms()) {
        if (!term.ends_with("Format")) continue;
        EXPECT_TRUE(IsFormatTerm(term)) << "\"" << term << "\" is a format term without a placeholder rule";
    }

    const std::set<std::string> oneArgument = {"{0}"};
    const Engine::JsonValue table = Parsed();
    for (const auto& [term, value] : table.items()) {
        if (!value.is_string()) continue;  // reported by the flat-object check
        const std::string text = value.get<std::string>();
        const std::optional<std::set<std::string>> found = Placeholders(text);
        if (IsFormatTerm(term)) {
            ASSERT_TRUE(found.has_value()) << "\"" << term << "\" has a stray brace: " << text;
            EXPECT_EQ(*found, oneArgument) << "\"" << term << "\": " << text;
        } else {
            // Plain texts are shown as they stand, so a brace would show literally.
            EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << "\"" << term << "\": " << text;
        }
    }
}

TEST_F(LocalizationCheck, TextsReadWellWhereCodeJoinsThemWithNumbers) {
    const Engine::JsonValue table = Parsed();
    for (const auto& [term, value] : table.items()) {
        if (!value.is_string()) continue;
        const std::string text = value.get<std::string>();
        if (text.empty()) continue;  // reported by the text check
        EXPECT_FALSE(IsSpace(text.front())) << "\"" << term << "\" starts with white space";
        if (term == kTermFollowedByNumber) {
            // "... tournament " or "... #" before the number; "... tournament2" would not read.
            EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(text.back())))
                << "\"" << term << "\" runs into the number after it: " << text;
            EXPECT_FALSE(text.size() >= 2 && IsSpace(text.back()) && IsSpace(text[text.size() - 2]))
                << "\"" << term << "\" ends with more than one space";
        } else {
            // Code adds its own spaces (" 3/8" after the race label, " " after the hour and minute units).
            EXPECT_FALSE(IsSpace(text.back())) << "\"" << term << "\" ends with white space";
        }
    }
}

// The upgrade screen shows each kind's name by its key name, which the car sheets use as the upgrade's
// name: every upgrade of the built-in cars must be a kind of the screen (and so have a name above).
TEST_F(LocalizationCheck, EveryUpgradeOfTheBuiltInCarsIsAKindWithAName) {
    Engine::Testing::ScopedDataDirs dirs;
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Engine::LogCapture capture;
    auto* manager = Game::Managers::DocumentManager::Create();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->CarClassesList().empty());
    const auto& kinds = Game::Content::kUpgradeKindTerms;
    for (const auto& carClass : manager->CarClassesList()) {
        for (const auto& [name, upgrade] : carClass->Upgrades) {
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), name), kinds.end())
                << carClass->ClassId << " has the upgrade " << name << ", which the upgrade screen lacks";
            EXPECT_FALSE(manager->GetLocalizedString(name).empty()) << name << " has no text";
        }
    }
}

}  // namespace
