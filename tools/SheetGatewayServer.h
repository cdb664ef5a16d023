#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace Game::Tools {

// A stand-in for the spreadsheet gateway, for trying a sheet refresh by hand (drift-tools gateway serve) and
// for tests. It answers
//
//   GET <any path>?ssid=..&sheet=<Sheet>&pass=..&device=..&action=GetData
//
// with the file DIR/<Sheet>.json exactly as it stands (so a malformed answer can be staged too). Each of the
// five query values must appear exactly once; "ssid" and "device" are not checked further. Answers: 200 with
// the file; 400 for a missing or repeated value, an action other than "GetData" or a sheet name that is not
// letters, digits, "_" and "-"; 403 for a wrong password (compared in constant time); 404 for a sheet without
// a file; 405 for POST, PUT, PATCH and DELETE. Error bodies are short texts. Nothing of a request is logged:
// its query carries the password.
class SheetGatewayServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType;
    };

    // `password` is the one the requests must send; empty text means they must send an empty "pass".
    SheetGatewayServer(std::filesystem::path sheetDir, std::string password);
    ~SheetGatewayServer();
    SheetGatewayServer(const SheetGatewayServer&) = delete;
    SheetGatewayServer& operator=(const SheetGatewayServer&) = delete;

    // The answer to a GET with these query values (one entry per occurrence), without any socket.
    Answer Handle(const std::multimap<std::string, std::string>& query) const;

    // Binds 127.0.0.1 on `port` (0: a free port) and serves on a thread of its own until Stop (or the
    // destructor). False, with `error` set, when the port cannot be bound.
    bool Start(int port, std::string& error);
    void Stop();

    int Port() const { return port_; }
    // The URL of the server's root, "http://127.0.0.1:<port>/".
    std::string Url() const;

  private:
    struct Impl;

    std::filesystem::path sheetDir_;
    std::string password_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
};

// True when the two texts are equal; the time taken depends only on their lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace Game::Tools
