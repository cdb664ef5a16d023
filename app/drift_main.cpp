// The game's executable. Without a display (or with --headless) it runs the engine headless.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

constexpr const char* kUsage =
    "usage: drift [options]\n"
    "  --help            show this help\n"
    "  --data-dir DIR    keep saves, settings and the download cache in DIR\n"
    "                    (default: $DRIFT_DATA_DIR, else the XDG data and cache directories)\n"
    "  --headless        run without a window (the default where there is no display)\n"
    "  --frames N        run N frames and exit (headless default: 120)\n";

// Counts the frames it sees; the boot scene's only behaviour until the managers exist.
class BootProbe : public Engine::Behaviour {
  public:
    int updates = 0;
    int fixedSteps = 0;

  protected:
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; }
};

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
    Engine::GameObject* boot = Engine::GameObject::Create("Boot");
    BootProbe* probe = boot->AddComponent<BootProbe>();
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < frames; ++i)
        world.Tick(kFrame);

    std::printf(
        "drift: headless boot ran %d frames (%.2f s of game time): %d updates, %d fixed steps, %zu objects\n",
        frames, Engine::Time::time(), probe->updates, probe->fixedSteps, world.objectCount());
    return 0;
}
