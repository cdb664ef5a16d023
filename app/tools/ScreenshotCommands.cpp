// drift-tools: a picture of the game without a display of one's own.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/GameStart.h"
#include "app/WindowRun.h"
#include "app/tools/ToolCommand.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace App::Tools {
namespace {

// Handles only FILE and --scene itself; --frames and --window arrive through CommonOptions().
// Returns 2 for a malformed call, 1 without a display or for an unknown scene, and otherwise the
// status of the window run.
int Screenshot(const std::vector<std::string>& args) {
    // args: FILE [--scene NAME]
    std::optional<std::string> file;
    std::optional<std::string> scene;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scene") {
            if (i + 1 >= args.size()) return UsageError("--scene needs a scene name");
            scene = args[++i];
        } else if (!file && args[i].rfind("--", 0) != 0) {
            // Only the first word without a leading "--" is taken as the file; a second one is an
            // error.
            file = args[i];
        } else {
            return UsageError("unexpected argument " + args[i]);
        }
    }
    if (!file) return UsageError("screenshot needs the PNG file to write");
    std::string why;
    // Tested before the world and the game are built, so a machine without a display gets the
    // reason and a ready command line instead of a failed start.
    if (!DisplayPresent(why)) {
        std::fprintf(stderr,
                     "drift-tools: a screenshot needs a display (%s); run it under "
                     "xvfb-run -a -s '-screen 0 1920x1080x24' drift-tools screenshot %s\n",
                     why.c_str(), file->c_str());
        return 1;
    }
    // A local copy, so the screenshot path set below applies to this run alone.
    CommandLine cmd = CommonOptions();
    cmd.screenshot = *file;
    Engine::World world;
    // Declared after the world and therefore destroyed before it; both stay alive until
    // RunInWindow has returned.
    const GameStart game(cmd, /*closeAdsWhenCountdownEnds=*/false);
    if (scene) {
        // Only the scene table's names load: a name from the command line is never a path.
        if (!Engine::SceneRegistry::Contains(*scene)) {
            std::fprintf(stderr, "drift-tools: there is no scene %s\n", scene->c_str());
            return 1;
        }
        // Additive loading keeps the scenes of the normal start in place and puts this one beside
        // them.
        Engine::SceneManager::Get().LoadSceneAsync(*scene, Engine::LoadSceneMode::Additive);
    }
    // A frame count of zero or less means none was chosen: 0 draws 120 frames, while 5 draws 5.
    return RunInWindow(world, cmd, cmd.frames > 0 ? cmd.frames : 120, "drift-tools");
}

}  // namespace

void AddScreenshotCommands(std::vector<ToolCommand>& out) {
    // The empty name makes this a one-word command: it is matched by its group alone, and run gets
    // everything after that word.
    out.push_back({"screenshot", "",
                   "screenshot FILE [--scene NAME] [--frames N] [--window WxH]\n"
                   "    start the game as drift does, in a window that is not shown, also load the scene\n"
                   "    NAME (a circuit, say) beside it, draw N frames (default 120) and write the last one\n"
                   "    to FILE as a PNG; without a display run it under\n"
                   "    xvfb-run -a -s '-screen 0 1920x1080x24' drift-tools screenshot FILE\n",
                   &Screenshot});
}

}  // namespace App::Tools
