#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace Engine {

struct HttpRequestState;

// One HTTP(S) GET, performed by the engine's HTTP worker thread and polled by the game once per frame.
//
//   auto request = HttpRequest::Get(url);
//   ... each frame: if (request->isDone()) { request->error(), request->text(), request->responseCode() }
//
// error() is empty on success; a status outside 200..299 is the error "HTTP <status>" with the body still in
// text(); transport failures (refused, timeout, TLS, name resolution) give a short description and no body.
// Redirects are followed (up to 5, http and https only). HTTPS peers are verified against the system's CA
// bundle. The URL is never logged and never appears in error(): it may carry a password. Bodies larger than
// kMaxBodyBytes are refused with an error.
//
// Dropping the last reference to a request that is still running cancels it; the worker lets go of it safely.
class HttpRequest {
  public:
    static constexpr std::size_t kMaxBodyBytes = 16u * 1024u * 1024u;

    static std::shared_ptr<HttpRequest> Get(std::string url, double timeoutSeconds = 30.0);

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone() const;
    // The results below are empty (0) until isDone() is true, and fixed from then on.
    const std::string& error() const;
    const std::string& text() const;
    long responseCode() const;

    // Stops the transfer; the request then reports done with the error "cancelled" (unless it had finished).
    void Cancel();
    // Blocks until the request is done or the time has passed (tools and tests; the game polls). True when
    // done.
    bool Wait(std::chrono::milliseconds timeout) const;

  private:
    explicit HttpRequest(std::shared_ptr<HttpRequestState> state);
    std::shared_ptr<HttpRequestState> state_;
};

}  // namespace Engine
