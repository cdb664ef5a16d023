// Developer tools: one executable, one subcommand per tool.
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "app/WindowRun.h"
#include "content/audio/SoundBank.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Paths.h"
#include "engine/scene/SceneManager.h"
#include "game/data/DocumentManager.h"
#include "game/data/GoogleSpreadsheet.h"
#include "game/data/User.h"
#include "game/data/UserRecordStore.h"
#include "tools/SheetAssetTool.h"
#include "tools/SheetGatewayServer.h"

namespace {

constexpr const char* kUsage =
    "usage: drift-tools [--data-dir DIR] <command> [args]\n"
    "  --help            show this help\n"
    "  --data-dir DIR    data directory (default: $DRIFT_DATA_DIR, else the XDG directories)\n"
    "commands:\n"
    "  sheet encode IN.json OUT\n"
    "                    check that IN is a JSON array of row objects and write it, compacted, as a "
    "built-in\n"
    "                    sheet asset (the format of the sheet cache files)\n"
    "  sheet decode FILE print the JSON text held by a sheet cache file or built-in sheet asset\n"
    "  audio render RECIPES.json DATADIR [--report]\n"
    "                    render every clip of a sound recipe file into DATADIR/audio (WAVE files and the\n"
    "                    list audio/<name>.clips.json); --report prints each clip's length, peak and RMS\n"
    "  gateway serve DIR --port N [--password P]\n"
    "                    answer the spreadsheet gateway's requests on 127.0.0.1:N from DIR/<sheet>.json\n"
    "                    (N = 0 picks a free port); requests must send the password P, by default the\n"
    "                    game's own \"gatewayPassword\" setting; stop with Ctrl-C\n"
    "  record show       print the player record of the data directory, deciphered, as indented JSON\n"
    "  record reset      replace the player record of the data directory with a new default record (the\n"
    "                    start values of the tuning sheet as the game would load it); asks nothing\n"
    "  screenshot FILE [--scene NAME] [--frames N] [--window WxH]\n"
    "                    start the game as drift does in a window that is not shown, also load the scene\n"
    "                    NAME (a circuit, say) beside it, draw N frames (default 120) and write the last\n"
    "                    one to FILE as a PNG; without a display run it under\n"
    "                    xvfb-run -a -s '-screen 0 1920x1080x24' drift-tools screenshot FILE\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "drift-tools: %s\n%s", problem, kUsage);
    return 2;
}

bool WriteOut(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return Engine::WriteFileAtomic(path, bytes);
}

int SheetEncode(const std::string& in, const std::string& out) {
    const std::optional<std::string> text = Engine::ReadFile(in);
    if (!text) {
        std::fprintf(stderr, "drift-tools: cannot read %s\n", in.c_str());
        return 1;
    }
    std::string error;
    const std::optional<std::string> bytes = Game::Tools::EncodeSheetAsset(*text, error);
    if (!bytes) {
        std::fprintf(stderr, "drift-tools: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    if (!WriteOut(out, *bytes)) {
        std::fprintf(stderr, "drift-tools: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int SheetDecode(const std::string& file) {
    const std::optional<std::string> bytes = Engine::ReadFile(file);
    if (!bytes) {
        std::fprintf(stderr, "drift-tools: cannot read %s\n", file.c_str());
        return 1;
    }
    std::string error;
    const std::optional<std::string> text = Game::Tools::DecodeSheetAsset(*bytes, error);
    if (!text) {
        std::fprintf(stderr, "drift-tools: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

int AudioRender(const std::vector<std::string>& args) {
    // args: RECIPES.json DATADIR [--report]
    std::vector<std::string> files;
    bool report = false;
    for (const std::string& arg : args) {
        if (arg == "--report") {
            report = true;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return Usage("audio render needs RECIPES.json and DATADIR");
    const std::optional<std::string> text = Engine::ReadFile(files[0]);
    if (!text) {
        std::fprintf(stderr, "drift-tools: cannot read %s\n", files[0].c_str());
        return 1;
    }
    std::string error;
    const auto clips = Game::Content::SoundBank::Render(*text, &error);
    const std::string group = std::filesystem::path(files[0]).stem().string();
    if (!clips || !Game::Content::SoundBank::Write(*clips, group, files[1], &error)) {
        std::fprintf(stderr, "drift-tools: %s: %s\n", files[0].c_str(), error.c_str());
        return 1;
    }
    for (const auto& clip : *clips) {
        if (!report) break;
        double peak = 0;
        double sum = 0;
        for (float s : clip.data.samples) {
            peak = std::max(peak, static_cast<double>(std::fabs(s)));
            sum += static_cast<double>(s) * s;
        }
        const double rms = std::sqrt(sum / static_cast<double>(clip.data.samples.size()));
        std::printf("%-40s %6.3f s  %d ch  peak %6.2f dBFS  RMS %6.2f dBFS%s\n", clip.path.c_str(),
                    static_cast<double>(clip.data.frames()) / clip.data.sampleRate, clip.data.channels,
                    20 * std::log10(peak), 20 * std::log10(rms), clip.loop ? "  loop" : "");
    }
    return 0;
}

int GatewayServe(const std::vector<std::string>& args) {
    // args: DIR --port N [--password P]
    std::optional<std::string> dir;
    std::optional<int> port;
    std::optional<std::string> password;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--port") {
            if (!hasValue) return Usage("--port needs a value");
            const std::string& text = args[++i];
            int value = -1;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535)
                return Usage("--port needs a number within 0..65535");
            port = value;
        } else if (arg == "--password") {
            if (!hasValue) return Usage("--password needs a value");
            password = args[++i];
        } else if (!dir && arg.rfind("--", 0) != 0) {
            dir = arg;
        } else {
            return Usage(("unexpected argument " + arg).c_str());
        }
    }
    if (!dir) return Usage("gateway serve needs the folder of the sheets");
    if (!port) return Usage("gateway serve needs --port");
    std::error_code ec;
    if (!std::filesystem::is_directory(*dir, ec)) {
        std::fprintf(stderr, "drift-tools: %s is not a folder\n", dir->c_str());
        return 1;
    }
    if (!password) password = Engine::GameConfig::Get(Tessaro::GoogleSpreadsheet::kPasswordSetting);

    // The server's threads inherit the blocked signals, so Ctrl-C reaches the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Game::Tools::SheetGatewayServer server(*dir, *password);
    std::string error;
    if (!server.Start(*port, error)) {
        std::fprintf(stderr, "drift-tools: %s\n", error.c_str());
        return 1;
    }
    std::printf("gateway serving %s at %s (Ctrl-C to stop)\n", dir->c_str(), server.Url().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}

int RecordShow() {
    Game::Documents::UserRecordStore store;
    std::string error;
    const std::optional<std::string> text = store.ReadPlainText(error);
    if (!text) {
        std::fprintf(stderr, "drift-tools: %s\n", error.c_str());
        return 1;
    }
    try {
        const std::string indented = Engine::Json::Dump(Engine::Json::Parse(*text), true);
        std::fwrite(indented.data(), 1, indented.size(), stdout);
        std::fputc('\n', stdout);
    } catch (const Engine::JsonError& e) {
        std::fprintf(stderr, "drift-tools: the record deciphers but is not JSON: %s\n", e.what());
        return 1;
    }
    return 0;
}

int RecordReset() {
    // The start values come from the tuning sheet, loaded as the game loads it.
    Engine::World world;
    Game::Managers::DocumentManager::Create();
    const Game::Documents::User user = Game::Documents::User::GetNewDefaultUser();
    if (!Game::Documents::UserRecordStore().Save(user)) {
        std::fprintf(stderr, "drift-tools: the new record could not be stored\n");
        return 1;
    }
    std::printf("new player record %s\n", user.UserGuid.ToString().c_str());
    return 0;
}

int Screenshot(App::CommandLine cmd, const std::vector<std::string>& args) {
    // args: FILE [--scene NAME]
    std::optional<std::string> file;
    std::optional<std::string> scene;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scene") {
            if (i + 1 >= args.size()) return Usage("--scene needs a scene name");
            scene = args[++i];
        } else if (!file && args[i].rfind("--", 0) != 0) {
            file = args[i];
        } else {
            return Usage(("unexpected argument " + args[i]).c_str());
        }
    }
    if (!file) return Usage("screenshot needs the PNG file to write");
    std::string why;
    if (!App::DisplayPresent(why)) {
        std::fprintf(stderr,
                     "drift-tools: a screenshot needs a display (%s); run it under "
                     "xvfb-run -a -s '-screen 0 1920x1080x24' drift-tools screenshot %s\n",
                     why.c_str(), file->c_str());
        return 1;
    }
    cmd.screenshot = *file;
    Engine::World world;
    App::GameStart game(cmd, /*closeAdsWhenCountdownEnds=*/false);
    if (scene) {
        // Only the scene table's names load: a name from the command line is never a path.
        if (!Engine::SceneRegistry::Contains(*scene)) {
            std::fprintf(stderr, "drift-tools: there is no scene %s\n", scene->c_str());
            return 1;
        }
        Engine::SceneManager::Get().LoadSceneAsync(*scene, Engine::LoadSceneMode::Additive);
    }
    return App::RunInWindow(world, cmd, cmd.frames > 0 ? cmd.frames : 120, "drift-tools");
}

}  // namespace

int main(int argc, char** argv) {
    App::CommandLine cmd;
    std::string error;
    if (!App::ParseCommandLine(argc, argv, cmd, error)) {
        std::fprintf(stderr, "drift-tools: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (cmd.help || cmd.positional.empty()) {
        std::fputs(kUsage, cmd.help ? stdout : stderr);
        return cmd.help ? 0 : 2;
    }
    App::ApplyCommonOptions(cmd);

    const std::vector<std::string>& p = cmd.positional;
    const std::string& command = p[0];
    const std::string sub = p.size() > 1 ? p[1] : std::string();
    if (command == "sheet" && sub == "encode") {
        if (p.size() != 4) return Usage("sheet encode needs IN.json and OUT");
        return SheetEncode(p[2], p[3]);
    }
    if (command == "sheet" && sub == "decode") {
        if (p.size() != 3) return Usage("sheet decode needs FILE");
        return SheetDecode(p[2]);
    }
    if (command == "audio" && sub == "render") return AudioRender({p.begin() + 2, p.end()});
    if (command == "gateway" && sub == "serve") return GatewayServe({p.begin() + 2, p.end()});
    if (command == "screenshot") return Screenshot(cmd, {p.begin() + 1, p.end()});
    if (command == "record" && (sub == "show" || sub == "reset")) {
        if (p.size() != 2) return Usage(("record " + sub + " takes no arguments").c_str());
        return sub == "show" ? RecordShow() : RecordReset();
    }
    return Usage(("unknown command " + command + (sub.empty() ? "" : " " + sub)).c_str());
}
