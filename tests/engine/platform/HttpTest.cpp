#include "engine/platform/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;

// A real HTTP server on the loopback interface, on a free port, for the length of one test.
class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Get("/body", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[{\"Value\":\"1\"}]", "application/json");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/created", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("made", "text/plain");
        });
        server_.Get("/moved",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/body"); });
        server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("n"), "text/plain");
        });
        server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(HttpRequest::kMaxBodyBytes + 1, 'h'), "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back until the test ends (or 10 s pass).
            for (int i = 0; i < 1000 && !release_.load(); ++i)
                std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        // One request per connection: a kept-alive connection would hold the server's stop for its idle
        // timeout.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_.is_running());
    }

    void TearDown() override {
        release_.store(true);
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    static std::shared_ptr<HttpRequest> Finished(std::shared_ptr<HttpRequest> request) {
        EXPECT_TRUE(request->Wait(10s));
        return request;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> release_{false};
};

struct StatusCase {
    const char* path;
    long code;
    const char* error;
    const char* body;
};

TEST_F(HttpTest, StatusAndBody) {
    const StatusCase cases[] = {
        {"/body", 200, "", "[{\"Value\":\"1\"}]"},
        {"/created", 201, "", "made"},
        {"/moved", 200, "", "[{\"Value\":\"1\"}]"},
        {"/missing", 404, "HTTP 404", "not here"},  // an error, with the body still there
    };
    for (const StatusCase& c : cases) {
        auto request = Finished(HttpRequest::Get(Url(c.path)));
        EXPECT_EQ(request->responseCode(), c.code) << c.path;
        EXPECT_EQ(request->error(), c.error) << c.path;
        EXPECT_EQ(request->text(), c.body) << c.path;
    }
}

TEST_F(HttpTest, NothingIsReportedBeforeTheRequestIsDone) {
    auto request = HttpRequest::Get(Url("/slow"));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(request->responseCode(), 0);
    release_.store(true);
    ASSERT_TRUE(request->Wait(10s));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), "late");
}

TEST_F(HttpTest, TimeoutIsAnError) {
    const auto start = std::chrono::steady_clock::now();
    auto request = Finished(HttpRequest::Get(Url("/slow"), 0.3));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(request->error(), "");
    EXPECT_EQ(request->text(), "");
    EXPECT_LT(took, 5s);
}

TEST_F(HttpTest, RefusedConnectionIsAnErrorThatHidesTheUrl) {
    // A port that was free a moment ago and has no listener.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ::close(fd);

    LogCapture log;
    const std::string url = "http://user:hunter2secret@127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) +
                            "/exec?ssid=abc&pass=zzsecretpasswordzz&action=GetData";
    auto request = Finished(HttpRequest::Get(url, 5.0));
    EXPECT_NE(request->error(), "");
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->error().find("zzsecretpasswordzz"), std::string::npos) << request->error();
    EXPECT_EQ(request->error().find("hunter2secret"), std::string::npos) << request->error();
    EXPECT_FALSE(log.Contains("zzsecretpasswordzz"));
}

TEST_F(HttpTest, OnlyHttpSchemesAreFetched) {
    auto request = Finished(HttpRequest::Get("file:///etc/hostname"));
    EXPECT_NE(request->error(), "");
    EXPECT_EQ(request->text(), "");
}

TEST_F(HttpTest, OversizedBodyIsRefused) {
    auto request = Finished(HttpRequest::Get(Url("/huge")));
    EXPECT_NE(request->error(), "");
    EXPECT_EQ(request->text(), "");
}

TEST_F(HttpTest, ConcurrentRequestsEachGetTheirOwnAnswer) {
    std::vector<std::shared_ptr<HttpRequest>> requests;
    requests.push_back(HttpRequest::Get(Url("/slow")));  // one that blocks must not hold the others back
    for (int i = 0; i < 8; ++i)
        requests.push_back(HttpRequest::Get(Url("/echo?n=" + std::to_string(i))));
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(requests[i + 1]->Wait(10s));
        EXPECT_EQ(requests[i + 1]->text(), std::to_string(i));
    }
    EXPECT_FALSE(requests[0]->isDone());
}

TEST_F(HttpTest, CancelledOrDroppedRequestsLetGoSafely) {
    auto cancelled = HttpRequest::Get(Url("/slow"));
    std::this_thread::sleep_for(20ms);
    cancelled->Cancel();
    ASSERT_TRUE(cancelled->Wait(5s));
    EXPECT_EQ(cancelled->error(), "cancelled");
    EXPECT_EQ(cancelled->text(), "");

    // Dropping running requests (including one dropped before it even started) must neither crash nor leak.
    HttpRequest::Get(Url("/slow")).reset();
    {
        auto dropped = HttpRequest::Get(Url("/slow"));
        std::this_thread::sleep_for(20ms);
    }
    auto after = Finished(HttpRequest::Get(Url("/body")));
    EXPECT_EQ(after->error(), "");
}

// Requests still running when the process exits: the worker stops them and is joined, so exit neither hangs
// nor crashes, whether the last holder lets go before the worker ends (a static made after the first
// request) or after it (a static made before).
TEST(HttpShutdownTest, RequestsAliveAtProcessExitEndCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a forked child would lack the worker thread
    EXPECT_EXIT(
        {
            static std::shared_ptr<HttpRequest> outlivesWorker;
            // A listener that never answers: the kernel accepts the connection, nobody replies.
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t len = sizeof addr;
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
                ::listen(fd, 8) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
                std::_Exit(3);
            const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/never";
            outlivesWorker = HttpRequest::Get(url, 60.0);
            static std::shared_ptr<HttpRequest> goesFirst = HttpRequest::Get(url, 60.0);
            std::this_thread::sleep_for(100ms);
            if (outlivesWorker->isDone() || goesFirst->isDone()) std::_Exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Engine
