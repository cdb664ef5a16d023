// The game's executable. In a window when a display is there (and --headless is not given), else headless:
// the boot scene loads, frames run, and it reports what ran.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "app/RaceLaunch.h"
#include "app/WindowRun.h"
#include "engine/backends/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "game/data/DocumentManager.h"

namespace {

// Goes to standard output for --help and to standard error after a usage mistake. The defaults
// named here are set elsewhere (the 120 frames in main, the ad mode in CommandLine), so a change
// there has to be repeated in this text.
constexpr const char* kUsage =
    "usage: drift [options]\n"
    "  --help            show this help\n"
    "  --data-dir DIR    keep saves, settings and the download cache in DIR\n"
    "                    (default: $DRIFT_DATA_DIR, else the XDG data and cache directories)\n"
    "  --headless        run without a window (also what happens when there is no display)\n"
    "  --window WxH      the window's size (default 1280x720); it can be resized\n"
    "  --fullscreen      fill the screen\n"
    "  --cheats          debugging aids in a race: holding Space makes every press a hit (debug builds)\n"
    "  --race RACE_ID    play that race (e.g. T1_R1): the circuit and the race HUD, pressed with the mouse\n"
    "                    (press and hold anywhere), paused with the pause button; the run ends after the\n"
    "                    race's outro, printing the result, or when the race is left from the pause menu.\n"
    "                    Without --race the game starts the first tutorial race\n"
    "  --car CLASS_ID    the car to race with (default: the starter car, or the tutorial's car)\n"
    "  --upgrades N      every upgrade of that car at level N (at most its last; default 0)\n"
    "  --pause-at N      open the race's pause menu at frame N (a debugging aid for screenshots)\n"
    "  --frames N        run N frames and exit (headless default: 120, or until the --race ends; in a\n"
    "                    window: until it is closed)\n"
    "  --screenshot FILE draw N frames (--frames, default 120) in a window that is not shown and write the\n"
    "                    last one to FILE as a PNG; without a display of your own run it under\n"
    "                    xvfb-run -a -s '-screen 0 1920x1080x24' drift --screenshot FILE\n"
    "  --audio           play the game's sound also headless or while taking a screenshot (a window always\n"
    "                    plays it; SDL_AUDIODRIVER picks the driver); without a device the run goes on "
    "silent\n"
    "  --ads MODE        the desktop's stand-in ad network: on (default: ads load after a short delay and\n"
    "                    show as a full-screen card with a 5 s countdown, or a strip at the bottom; in a\n"
    "                    window the player closes a card with its button, headless it closes itself after\n"
    "                    its countdown), fail (every ad fails to load, so none shows) or none (no ad "
    "network)\n";

// Frames are paced at 60 per second of real time, as on a device: downloads and real-time clocks then see the
// time a player would.
// Runs `frames` frames (0: until the game quits).
void RunHeadless(Engine::World& world, int frames, bool sound) {
    // Closing it below while the world is still current keeps the same order as in a window.
    // Without `sound` it is never opened.
    Engine::SdlAudioDevice audio;
    if (sound) App::OpenSound(audio, "drift");
    constexpr auto kFrame = std::chrono::microseconds(16667);
    // Deadlines are counted from this one start, not from the end of the last frame, so small
    // delays do not add up. If a frame takes 20 ms, the next has about 13 ms left until its own
    // deadline; a deadline already past does not sleep at all.
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; (frames == 0 || i < frames) && !Engine::Application::quitRequested(); ++i) {
        // The world gets the same step of 0.016667 s however long the last frame really took.
        world.Tick(std::chrono::duration<float>(kFrame).count());
        next += kFrame;
        std::this_thread::sleep_until(next);
    }
    audio.Close();
}

// Has to run while GameStart is still alive, since the atlas and the ad network are read through
// it. The parts that may be missing are tested one by one, so a run that ended early still prints
// what it has.
void Report(const App::GameStart& game, const App::CommandLine& cmd, const Engine::World& world,
            bool windowed) {
    std::printf("drift: %s run of %llu frames (%.2f s of game time), %zu objects\n",
                windowed ? "window" : "headless", static_cast<unsigned long long>(Engine::Time::frameCount()),
                Engine::Time::time(), world.objectCount());
    if (const auto* atlas = game.atlas()) {
        std::printf("drift: %zu sprites painted into a %d x %d atlas in %.1f ms\n", atlas->Entries().size(),
                    atlas->Width(), atlas->Height(), game.paintMilliseconds());
    }
    if (auto* documents = Game::Managers::DocumentManager::Instance()) {
        std::printf("drift: game data (%s): %zu car classes, %zu races, %zu tournaments\n",
                    documents->UsedCache() ? "downloaded sheets" : "built-in sheets",
                    documents->CarClassesList().size(), documents->RacesList().size(),
                    documents->TournamentsList().size());
    }
    if (const auto& ads = game.adNetwork()) {
        const auto counts = ads->AdCounts();
        std::printf("drift: ads (stand-in network, %s): %d shown, %d closed, %d rewarded, %d failed loads\n",
                    cmd.ads.c_str(), counts.shown, counts.closed, counts.rewarded, counts.failedLoads);
    } else {
        std::printf("drift: ads: no ad network\n");
    }
}

}  // namespace

// Exit codes: 2 for options that are wrong or do not go together, 1 for a run that could not start
// or failed, 0 otherwise. Options are checked before a world exists, so a mistake costs no
// start-up.
int main(int argc, char** argv) {
    App::CommandLine cmd;
    std::string error;
    if (!App::ParseCommandLine(argc, argv, cmd, error)) {
        std::fprintf(stderr, "drift: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (cmd.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The tutorial race brings its own car, so these options need a named race. An explicit
    // `--upgrades 0` equals the default and passes.
    if (cmd.race.empty() && (!cmd.car.empty() || cmd.upgrades != 0)) {
        std::fprintf(stderr, "drift: --car and --upgrades choose the car of a --race\n%s", kUsage);
        return 2;
    }
    if (cmd.headless && !cmd.screenshot.empty()) {
        std::fprintf(stderr, "drift: --screenshot draws in a window; it cannot be --headless\n");
        return 2;
    }
    // Done before the world and the game are created, so that they start with the chosen data
    // directory.
    App::ApplyCommonOptions(cmd);

    std::string noDisplay;
    // With --headless the display is not even asked for, and `noDisplay` stays empty. The two
    // messages below that print it are reached only when the display was tried and refused.
    const bool windowed = !cmd.headless && App::DisplayPresent(noDisplay);
    if (!windowed && !cmd.screenshot.empty()) {
        std::fprintf(stderr,
                     "drift: --screenshot needs a display (%s); run it under "
                     "xvfb-run -a -s '-screen 0 1920x1080x24' drift --screenshot %s\n",
                     noDisplay.c_str(), cmd.screenshot.c_str());
        return 1;
    }
    if (!windowed && !cmd.headless)
        std::printf("drift: no display (%s): running headless\n", noDisplay.c_str());

    // Declared outside the block, so that GameStart is destroyed first and the world shuts down
    // after it.
    Engine::World world;
    int status = 0;
    {
        // In a window the player closes an ad's card with its button; headless nobody clicks, so a card
        // closes itself when its countdown ends.
        const App::GameStart game(cmd, /*closeAdsWhenCountdownEnds=*/!windowed);
        auto* launch = Engine::GameObject::Create("RaceLaunch")->AddComponent<App::RaceLaunch>();
        // Before the first frame, since Update does nothing until it has the boot operation.
        // `game` owns that operation and lives to the end of the block, past the last frame.
        launch->Configure(cmd, game.boot());
        if (windowed) {
            // An explicit --frames wins. Otherwise a plain window gets 0, meaning no limit, and a
            // screenshot gets 120, because nobody can close a window that is not shown.
            const int frames = cmd.frames > 0 ? cmd.frames : (cmd.screenshot.empty() ? 0 : 120);
            status = App::RunInWindow(world, cmd, frames, "drift");
        } else {
            // A race named on the command line runs to its end unless --frames says otherwise.
            const int frames = cmd.frames > 0 ? cmd.frames : (cmd.race.empty() ? 120 : 0);
            RunHeadless(world, frames, cmd.audio);
        }
        // Put back here, ahead of the early returns below, so that the player record is right on
        // those paths too before the teardown begins.
        launch->Release();
        // Tested before the launch: without the boot scene the race was never tried, and there
        // would be no reason to print. A short run such as `--frames 1` may end here. A window's
        // own failure code is kept.
        if (!game.boot().isDone()) {
            std::fprintf(stderr, "drift: the boot scene did not load\n");
            return status != 0 ? status : 1;
        }
        if (launch->failed()) {
            std::fprintf(stderr, "drift: %s\n", launch->error().c_str());
            return 1;
        }
        // Neither branch applies when the frames ran out or the window was closed during the race;
        // then only the report is printed.
        if (const auto& result = launch->result()) {
            std::fputs(result->ToText().c_str(), stdout);
        } else if (launch->left()) {
            std::printf("drift: the race was left from the pause menu\n");
        }
        Report(game, cmd, world, windowed);
    }
    // The world's shutdown (every destruction step: the settings store and the player record are flushed)
    // runs as it goes out of scope.
    return status;
}
