/*
 * Checks how race options are parsed and then plays the named race headless from start to result.
 * The fixture needs a world first, then the GameStart, then a RaceLaunch component configured with
 * that game's boot object. RunUntil ticks the world until a condition holds, and the tests read
 * the outcome from the launch component and the global quit flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "app/RaceLaunch.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "framework/ui/ControlInput.h"
#include "game/race/RaceManager.h"
#include "game/screens/GameHUDScreenController.h"
#include "game/screens/GameHUDScreenView.h"
#include "game/services/UserManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

bool Parse(std::vector<std::string> args, App::CommandLine& cmd, std::string& error) {
    args.insert(args.begin(), "drift");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are gathered only after the insert,
    // which moves those strings.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return App::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), cmd, error);
}

TEST(RaceCommandLineTest, RaceOptionsParse) {
    App::CommandLine cmd;
    std::string error;
    ASSERT_TRUE(
        Parse({"--race", "T1_R1", "--car", "CAR_B", "--upgrades", "3", "--pause-at", "650"}, cmd, error))
        << error;
    EXPECT_EQ(cmd.race, "T1_R1");
    EXPECT_EQ(cmd.car, "CAR_B");
    EXPECT_EQ(cmd.upgrades, 3);
    EXPECT_EQ(cmd.pauseAt, 650);
    EXPECT_TRUE(cmd.positional.empty());
}

TEST(RaceCommandLineTest, BadRaceOptionsAreRefused) {
    // A missing value, an empty one, a negative count, trailing letters and a zero are each
    // refused.
    const std::vector<std::vector<std::string>> cases = {
        {"--race"},           {"--race", ""},       {"--car"},
        {"--upgrades", "-1"}, {"--upgrades", "2x"}, {"--pause-at", "0"},
    };
    for (const auto& args : cases) {
        App::CommandLine cmd;
        std::string error;
        EXPECT_FALSE(Parse(args, cmd, error)) << args[0];
        // Failing is not enough: the message has to name the option at fault.
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

TEST(RaceCommandLineTest, AfterASubcommandTheRaceOptionsAreTheSubcommands) {
    App::CommandLine cmd;
    std::string error;
    ASSERT_TRUE(Parse({"race", "run", "--race", "T1_R1"}, cmd, error)) << error;
    // Once a positional word has come first, later options are passed on unread, in their order,
    // for the subcommand to parse.
    EXPECT_TRUE(cmd.race.empty());
    EXPECT_EQ(cmd.positional, (std::vector<std::string>{"race", "run", "--race", "T1_R1"}));
}

// The game as drift starts it, headless on a manual clock, with the race the command line names.
class RaceLaunchTest : public ::testing::Test {
  protected:
    // The quit flag is global; left set by an earlier test, it would end RunUntil before its first
    // tick.
    void SetUp() override { Engine::Application::ResetForTests(); }
    void TearDown() override {
        // A plain pointer to a component that lives in the world, so it is cleared before the
        // world goes.
        launch = nullptr;
        game.reset();
        world.reset();
        Engine::Application::ResetForTests();
    }

    void Start(const App::CommandLine& cmd) {
        game = std::make_unique<App::GameStart>(cmd, true);
        // Create takes no world argument, so one must exist by now; the member initialiser or the
        // test makes it.
        launch = Engine::GameObject::Create("RaceLaunch")->AddComponent<App::RaceLaunch>();
        launch->Configure(cmd, game->boot());
    }
    // Frames of one fixed step until `done` or the game quits.
    template <typename P>
    void RunUntil(P&& done, int limit) {
        // The limit stops a run that hangs: 1200 frames of 0.02 s are 24 seconds of game time. The
        // loop ends the same way on success, on quit and at the limit, so callers have to check
        // which it was.
        for (int i = 0; i < limit && !done() && !Engine::Application::quitRequested(); ++i)
            world->Tick(0.02f);
    }
    static App::CommandLine Race(std::string race, std::string car = {}) {
        App::CommandLine cmd;
        cmd.headless = true;
        cmd.ads = "none";
        cmd.race = std::move(race);
        cmd.car = std::move(car);
        return cmd;
    }

    // Declared first and so destroyed last, after the world and the game that ran with these
    // directories.
    Engine::Testing::ScopedDataDirs dirs;
    std::unique_ptr<Engine::World> world =
        std::make_unique<Engine::World>(std::make_unique<Engine::ManualRealClock>());
    std::unique_ptr<App::GameStart> game;
    App::RaceLaunch* launch = nullptr;
};

TEST_F(RaceLaunchTest, AnUnknownRaceOrCarIsRefusedAndEndsTheRun) {
    struct Case {
        const char* race;
        const char* car;
        const char* message;
    };
    for (const Case c : {Case{"NO_SUCH_RACE", "", "no race NO_SUCH_RACE"},
                         Case{"T1_R1", "NO_SUCH_CAR", "no car class NO_SUCH_CAR"}}) {
        // Each case needs a fresh start: the previous one left the quit flag set, and TearDown
        // clears it along with the old world.
        TearDown();
        world = std::make_unique<Engine::World>(std::make_unique<Engine::ManualRealClock>());
        Start(Race(c.race, c.car));
        RunUntil([&] { return launch->failed(); }, 1200);
        EXPECT_TRUE(launch->failed()) << c.race;
        EXPECT_EQ(launch->error(), c.message);
        EXPECT_TRUE(Engine::Application::quitRequested());
        EXPECT_EQ(Game::RaceManager::Instance()->Mode(), Game::RaceManager::RaceMode::None);
    }
}

TEST_F(RaceLaunchTest, ARaceOfTheCommandLineRunsThroughItsScreensAndEndsTheRunWithItsResult) {
    App::CommandLine cmd = Race("T1_R1");
    cmd.pauseAt = 1;
    Start(cmd);
    Game::Screens::GameHUDScreenController* hud = nullptr;
    RunUntil(
        [&] {
            // Looked up again every frame because the controller is null until its screen exists;
            // a time scale of 0 then shows that the pause has taken hold.
            hud = Game::Screens::GameHUDScreenController::ScreenController();
            return hud != nullptr && Engine::Time::timeScale() == 0.0f;
        },
        1200);
    ASSERT_NE(hud, nullptr);
    ASSERT_FALSE(launch->failed()) << launch->error();
    // --pause-at opened the pause menu as its button would; resuming plays on to the end.
    ASSERT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(Game::RaceManager::Instance()->Mode(), Game::RaceManager::RaceMode::Race);
    hud->Resume();
    // Room for a whole race: 60000 frames are 1200 seconds of game time.
    RunUntil([&] { return launch->result().has_value(); }, 60000);
    ASSERT_TRUE(launch->result().has_value());
    EXPECT_TRUE(Engine::Application::quitRequested());
    EXPECT_EQ(launch->result()->RaceId, "T1_R1");
    // Either way of ending is accepted, as long as fixed steps were run.
    EXPECT_TRUE(launch->result()->Finished || launch->result()->LapEnded);
    EXPECT_GT(launch->result()->FixedSteps, 0);
}

TEST_F(RaceLaunchTest, LeavingFromThePauseMenuEndsTheRun) {
    Start(Race("T1_R1"));
    Game::Screens::GameHUDScreenController* hud = nullptr;
    RunUntil(
        [&] {
            hud = Game::Screens::GameHUDScreenController::ScreenController();
            return hud != nullptr &&
                   Game::RaceManager::Instance()->Mode() == Game::RaceManager::RaceMode::Race;
        },
        1200);
    ASSERT_NE(hud, nullptr);
    // A fresh player is in the first tutorial, whose HUD has no pause button; a race of the command line is
    // not that tutorial's, and the player record gets its step back when the run ends.
    auto* users = Game::Managers::UserManager::Instance();
    EXPECT_TRUE(hud->HUDView()->ButtonPause()->gameObject()->activeSelf());
    EXPECT_EQ(users->CurrentTutorial(), Game::Documents::User::TutorialStep::NONE);
    hud->Pause();
    hud->Exit();
    // No frame runs between Exit and these checks, so leaving has to take effect within the call
    // itself.
    EXPECT_TRUE(launch->left());
    EXPECT_FALSE(launch->result().has_value());
    EXPECT_TRUE(Engine::Application::quitRequested());
    // During the race the step read NONE; Release has to bring back INGAME1.
    launch->Release();
    EXPECT_EQ(users->CurrentTutorial(), Game::Documents::User::TutorialStep::INGAME1);
}

}  // namespace
