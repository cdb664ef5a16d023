/*
 * Serves sheet files over HTTP on the loopback address. Start binds the port on the calling thread
 * and then runs the listening loop on `thread_`; each GET is turned into a query map, answered by
 * Handle and copied into the response. Handle reads only the directory and the password, which
 * stay as constructed, so requests need no lock. A non-null `impl_` means the server is running,
 * and Stop must end the thread before it releases that object.
 */
#include "tools/SheetGatewayServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <utility>

#include "engine/platform/Paths.h"

namespace Game::Tools {
namespace {

constexpr std::size_t kMaxSheetFileBytes = 16u * 1024u * 1024u;

SheetGatewayServer::Answer Text(int status, std::string body) {
    return {status, std::move(body), "text/plain; charset=utf-8"};
}

}  // namespace

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    // The length difference is recorded up front because the shorter text is padded with zeros
    // below: "ab" and "ab" followed by a zero byte would otherwise compare equal. The loop gathers
    // differences with OR and has no early exit, so the place of a mismatch does not change the
    // time.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
        const auto y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        diff |= x ^ y;
    }
    return diff == 0;
}

struct SheetGatewayServer::Impl {
    httplib::Server server;
};

SheetGatewayServer::SheetGatewayServer(std::filesystem::path sheetDir, std::string password)
    : sheetDir_(std::move(sheetDir)), password_(std::move(password)) {}

SheetGatewayServer::~SheetGatewayServer() {
    // A std::thread destroyed while still joinable ends the program, so the thread is joined here.
    Stop();
}

SheetGatewayServer::Answer SheetGatewayServer::Handle(
    const std::multimap<std::string, std::string>& query) const {
    static constexpr const char* kKeys[] = {"ssid", "sheet", "pass", "device", "action"};
    // After this loop each key is known to occur exactly once, which is what makes dereferencing
    // the find results below valid. Other keys are ignored.
    for (const char* key : kKeys) {
        const std::size_t count = query.count(key);
        if (count == 0) return Text(400, std::string("missing query value \"") + key + "\"\n");
        if (count > 1) return Text(400, std::string("repeated query value \"") + key + "\"\n");
    }
    // The password first, so that nothing else about the sheets is told to a caller without it.
    if (!ConstantTimeEquals(query.find("pass")->second, password_)) return Text(403, "wrong password\n");
    if (query.find("action")->second != "GetData") return Text(400, "unknown action\n");
    const std::string& sheet = query.find("sheet")->second;
    // The name becomes part of a file path, so it is checked before it is joined to the directory.
    if (!Engine::IsSafeName(sheet)) return Text(400, "bad sheet name\n");
    std::optional<std::string> file = Engine::ReadFile(sheetDir_ / (sheet + ".json"), kMaxSheetFileBytes);
    if (!file) return Text(404, "no such sheet\n");
    return {200, std::move(*file), "application/json; charset=utf-8"};
}

bool SheetGatewayServer::Start(int port, std::string& error) {
    // Replacing `impl_` here would destroy a server that the running thread still uses.
    if (impl_) {
        error = "the gateway is already serving";
        return false;
    }
    if (port < 0 || port > 65535) {
        error = "the port must lie within 0..65535";
        return false;
    }
    impl_ = std::make_unique<Impl>();
    httplib::Server& server = impl_->server;
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        // Repeated parameters stay separate entries: "pass=a&pass=b" gives two, which Handle then
        // refuses.
        std::multimap<std::string, std::string> query(req.params.begin(), req.params.end());
        Answer answer = Handle(query);
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType);
    });
    auto refuse = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_content("only GET is answered\n", "text/plain; charset=utf-8");
    };
    server.Post(".*", refuse);
    server.Put(".*", refuse);
    server.Patch(".*", refuse);
    server.Delete(".*", refuse);
    // The library's default would also set SO_REUSEPORT, letting a second server share the port unnoticed;
    // only a quick restart over a closing socket is allowed.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Short-lived connections, so that Stop never waits for an idle client.
    server.set_keep_alive_max_count(1);
    // Both ways of binding are brought to one form: the port number on success, -1 on failure.
    // With port 0 the system's choice is kept, so Port and Url give the real number once Start
    // returns.
    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                                : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        // Back to the stopped state, so that Start can be called again.
        impl_.reset();
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return false;
    }
    port_ = bound;
    // Cleared before the thread starts; a true value left from an earlier run would let Stop skip
    // its wait.
    listenEnded_ = false;
    thread_ = std::thread([this] {
        impl_->server.listen_after_bind();
        listenEnded_ = true;
    });
    return true;
}

void SheetGatewayServer::Stop() {
    if (!impl_) return;
    // A stop that comes before the listening loop has begun would be lost; wait for it to begin (or end).
    while (!impl_->server.is_running() && !listenEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The order matters: stop makes the loop return, join waits until the thread has finished with
    // `impl_`, and only then is the server destroyed.
    impl_->server.stop();
    if (thread_.joinable()) thread_.join();
    impl_.reset();
    port_ = 0;
}

std::string SheetGatewayServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace Game::Tools
