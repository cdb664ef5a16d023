// The game's executable. It runs the engine headless: the boot scene loads, frames run, and it reports what
// ran.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "app/CommandLine.h"
#include "content/ads/StandInAdNetwork.h"
#include "content/art/SpriteAtlas.h"
#include "content/cars/CarTemplates.h"
#include "content/circuits/CircuitScenes.h"
#include "content/pattern/PatternTemplates.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/ScreenScenes.h"
#include "engine/backends/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneManager.h"
#include "game/data/DocumentManager.h"

namespace {

constexpr const char* kUsage =
    "usage: drift [options]\n"
    "  --help            show this help\n"
    "  --data-dir DIR    keep saves, settings and the download cache in DIR\n"
    "                    (default: $DRIFT_DATA_DIR, else the XDG data and cache directories)\n"
    "  --headless        run without a window (the only mode until the window backend exists)\n"
    "  --cheats          debugging aids in a race: holding Space makes every press a hit (debug builds)\n"
    "  --frames N        run N frames and exit (headless default: 120)\n"
    "  --audio           play the game's sound on the audio output, also headless (SDL_AUDIODRIVER picks\n"
    "                    the driver); without a device the run goes on silent\n"
    "  --ads MODE        the desktop's stand-in ad network: on (default: ads load after a short delay and\n"
    "                    show as a full-screen card with a 5 s countdown, or a strip at the bottom; "
    "headless\n"
    "                    a card closes itself after its countdown), fail (every ad fails to load, so none\n"
    "                    shows) or none (no ad network at all)\n";

}  // namespace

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
    App::ApplyCommonOptions(cmd);
    const int frames = cmd.frames > 0 ? cmd.frames : 120;

    Engine::World world;
    Engine::Localization::SetLanguage("English");
    Engine::SdlAudioDevice audio;
    if (cmd.audio) {
        if (audio.Open()) {
            std::printf("drift: audio: %s, %d Hz stereo\n", audio.driverName().c_str(),
                        Engine::SdlAudioDevice::kSampleRate);
        } else {
            std::printf("drift: audio: no output device, silent\n");
        }
    }
    // The ad plug-in's calls run on the device's UI thread, apart from the game's, as on a phone.
    Engine::AndroidBridge::StartUiThread();
    // Headless nobody clicks, so a card closes itself when its countdown ends.
    const auto adNetwork = Game::Content::StandInAdNetwork::Install(
        *Game::Content::StandInAdNetwork::ModeFromName(cmd.ads), /*closeWhenCountdownEnds=*/true);
    const auto paintStart = std::chrono::steady_clock::now();
    const Game::Content::SpriteAtlas* atlas = Game::Content::SpriteAtlas::RegisterBuiltIn();
    const double paintMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - paintStart).count();
    Game::Content::RegisterBootScene();
    Game::Content::RegisterScreenScenes();
    Game::Content::RegisterCircuitScenes();
    Game::Content::RegisterPatternTemplates();
    Game::Content::RegisterCarTemplates();
    auto boot = Engine::SceneManager::Get().LoadSceneAsync(Game::Content::kBootSceneName,
                                                           Engine::LoadSceneMode::Additive);
    // Frames are paced at 60 per second of real time, as on a device: downloads and real-time clocks then see
    // the time a player would.
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        world.Tick(std::chrono::duration<float>(kFrame).count());
        next += kFrame;
        std::this_thread::sleep_until(next);
    }
    audio.Close();
    if (!boot->isDone()) {
        std::fprintf(stderr, "drift: the boot scene did not load\n");
        return 1;
    }

    auto* documents = Game::Managers::DocumentManager::Instance();
    std::printf("drift: headless run of %d frames (%.2f s of game time), %zu objects\n", frames,
                Engine::Time::time(), world.objectCount());
    if (atlas) {
        std::printf("drift: %zu sprites painted into a %d x %d atlas in %.1f ms\n", atlas->Entries().size(),
                    atlas->Width(), atlas->Height(), paintMs);
    }
    if (documents) {
        std::printf("drift: game data (%s): %zu car classes, %zu races, %zu tournaments\n",
                    documents->UsedCache() ? "downloaded sheets" : "built-in sheets",
                    documents->CarClassesList().size(), documents->RacesList().size(),
                    documents->TournamentsList().size());
    }
    if (adNetwork) {
        const auto ads = adNetwork->AdCounts();
        std::printf("drift: ads (stand-in network, %s): %d shown, %d closed, %d rewarded, %d failed loads\n",
                    cmd.ads.c_str(), ads.shown, ads.closed, ads.rewarded, ads.failedLoads);
    } else {
        std::printf("drift: ads: no ad network\n");
    }
    Engine::AndroidBridge::StopUiThread();
    Engine::AndroidBridge::UnregisterAll();
    return 0;
}
