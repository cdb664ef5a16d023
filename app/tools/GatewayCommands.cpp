// drift-tools: the local stand-in for the spreadsheet gateway.
#include "app/tools/ToolCommand.h"

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/GameConfig.h"
#include "game/data/GoogleSpreadsheet.h"
#include "tools/SheetGatewayServer.h"

namespace App::Tools {
namespace {

// Checks all arguments and the folder before it touches the signal mask or starts the server, then
// blocks until a stop signal arrives. Returns 2 for a malformed call, 1 if the folder or the start
// fails, and 0 after a stop.
int GatewayServe(const std::vector<std::string>& args) {
    // args: DIR --port N [--password P]
    std::optional<std::string> dir;
    std::optional<int> port;
    std::optional<std::string> password;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--port") {
            if (!hasValue) return UsageError("--port needs a value");
            const std::string& text = args[++i];
            int value = -1;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // The whole text has to be the number: "80a" stops at the "a", so end falls short and
            // the call is refused. 0 passes, since it asks for a free port.
            if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535)
                return UsageError("--port needs a number within 0..65535");
            port = value;
        } else if (arg == "--password") {
            if (!hasValue) return UsageError("--password needs a value");
            password = args[++i];
        } else if (!dir && arg.rfind("--", 0) != 0) {
            // The first word without a leading "--" is the folder; a second one lands in the error
            // branch below.
            dir = arg;
        } else {
            return UsageError(("unexpected argument " + arg).c_str());
        }
    }
    if (!dir) return UsageError("gateway serve needs the folder of the sheets");
    if (!port) return UsageError("gateway serve needs --port");
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path come back as false instead of
    // throwing.
    if (!std::filesystem::is_directory(*dir, ec)) {
        std::fprintf(stderr, "drift-tools: %s is not a folder\n", dir->c_str());
        return 1;
    }
    // The setting is read only when --password was absent; an empty password given on the command
    // line still counts as given.
    if (!password) password = Engine::GameConfig::Get(Tessaro::GoogleSpreadsheet::kPasswordSetting);

    // The server's threads inherit the blocked signals, so Ctrl-C reaches the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before Start, because threads copy the mask of the thread that creates them.
    // Left unblocked, SIGINT or SIGTERM would by default end the process before Stop runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Game::Tools::SheetGatewayServer server(*dir, *password);
    std::string error;
    if (!server.Start(*port, error)) {
        std::fprintf(stderr, "drift-tools: %s\n", error.c_str());
        return 1;
    }
    std::printf("gateway serving %s at %s (Ctrl-C to stop)\n", dir->c_str(), server.Url().c_str());
    // Piped output is buffered, so without the flush a script waiting for the address would see
    // nothing while the process sits in sigwait.
    std::fflush(stdout);
    int received = 0;
    // Takes either signal of the set; sigwait demands a place to store which one came, but both
    // lead to the same stop.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}

}  // namespace

void AddGatewayCommands(std::vector<ToolCommand>& out) {
    out.push_back(
        {"gateway", "serve",
         "gateway serve DIR --port N [--password P]\n"
         "    answer the spreadsheet gateway's requests on 127.0.0.1:N from DIR/<sheet>.json (N = 0 picks\n"
         "    a free port); requests must send the password P, by default the game's own\n"
         "    \"gatewayPassword\" setting; stop with Ctrl-C\n",
         &GatewayServe});
}

}  // namespace App::Tools
