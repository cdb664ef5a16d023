#include "engine/platform/AndroidBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"

namespace Engine {
namespace {

class BridgeTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Stopping first lets work that is still queued run while its classes are registered. It
        // is also called when no UI thread was started, or when the test has already stopped it.
        AndroidBridge::StopUiThread();
        AndroidBridge::UnregisterAll();
    }
};

TEST_F(BridgeTest, CallsFailWhenNoClassIsRegistered) {
    EXPECT_FALSE(AndroidBridge::IsRegistered("android.os.Build"));
    EXPECT_FALSE(AndroidBridge::GetStatic("android.os.Build", "SERIAL").has_value());
    EXPECT_FALSE(AndroidBridge::CallStatic("com.example.Plugin", "init", {std::string("id")}).has_value());
}

TEST_F(BridgeTest, RegisteredStandInAnswersUntilUnregistered) {
    auto build = std::make_shared<AndroidClassTable>();
    build->SetField("SERIAL", std::string("R58M123"));
    std::vector<BridgeValue> received;
    build->SetMethod("sum", [&](const std::vector<BridgeValue>& args) -> std::optional<BridgeValue> {
        received = args;
        // std::get throws unless the variant holds exactly that type, so the answer 42 also shows
        // that the int and the 64-bit argument kept their own types.
        return std::get<int>(args.at(0)) + static_cast<int>(std::get<std::int64_t>(args.at(1)));
    });
    build->SetMethod("show", [](const std::vector<BridgeValue>&) { return BridgeValue{}; });
    AndroidBridge::Register("android.os.Build", build);

    EXPECT_EQ(BridgeAs<std::string>(AndroidBridge::GetStatic("android.os.Build", "SERIAL")), "R58M123");
    EXPECT_EQ(BridgeAs<int>(AndroidBridge::CallStatic("android.os.Build", "sum", {2, std::int64_t{40}})), 42);
    EXPECT_EQ(received, (std::vector<BridgeValue>{2, std::int64_t{40}}));
    // A void method succeeds with monostate; a wrong type reads as absent, not as a crash.
    auto shown = AndroidBridge::CallStatic("android.os.Build", "show");
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*shown));
    EXPECT_FALSE(BridgeAs<int>(AndroidBridge::GetStatic("android.os.Build", "SERIAL")).has_value());
    // Unknown members fail as on the device.
    EXPECT_FALSE(AndroidBridge::GetStatic("android.os.Build", "MODEL").has_value());
    EXPECT_FALSE(AndroidBridge::CallStatic("android.os.Build", "reboot").has_value());
    // Names match exactly.
    EXPECT_FALSE(AndroidBridge::GetStatic("android.os.build", "SERIAL").has_value());

    // The test still holds the table through build, so the failure below comes from the registry
    // entry being gone, not from the table being destroyed.
    AndroidBridge::Unregister("android.os.Build");
    EXPECT_FALSE(AndroidBridge::GetStatic("android.os.Build", "SERIAL").has_value());
}

TEST_F(BridgeTest, ThrowingStandInIsAFailedCall) {
    auto plugin = std::make_shared<AndroidClassTable>();
    plugin->SetMethod("boom", [](const std::vector<BridgeValue>&) -> std::optional<BridgeValue> {
        throw std::runtime_error("native failure");
    });
    AndroidBridge::Register("com.example.Plugin", plugin);
    // Created before the call so that the warning is captured; the count of 1 also rules out
    // logging the same failure twice.
    LogCapture log;
    EXPECT_FALSE(AndroidBridge::CallStatic("com.example.Plugin", "boom").has_value());
    EXPECT_EQ(log.CountContaining(LogType::Warning, "native failure"), 1u);
}

// A listener proxy handed to a device library, which answers on a thread of its own.
class RecordingProxy : public BridgeObject {
  public:
    // Covers the three outcomes a proxy can have: an exception, nullopt for a method it does not
    // know, and an empty BridgeValue for a void success.
    std::optional<BridgeValue> Call(std::string_view method, const std::vector<BridgeValue>& args) override {
        if (method == "fail") throw std::runtime_error("proxy failure");
        if (method != "onDone") return std::nullopt;
        // Calls may arrive on a library's thread, so the list is changed only under the lock.
        std::lock_guard lock(mutex);
        calls.push_back(args);
        return BridgeValue{};
    }
    std::mutex mutex;
    std::vector<std::vector<BridgeValue>> calls;
};

TEST_F(BridgeTest, ObjectReferencesAndStringArraysCrossTheBridge) {
    auto proxy = std::make_shared<RecordingProxy>();
    std::thread worker;
    auto library = std::make_shared<AndroidClassTable>();
    library->SetMethod("start", [&](const std::vector<BridgeValue>& args) -> std::optional<BridgeValue> {
        auto listener = std::get<std::shared_ptr<BridgeObject>>(args.at(0));
        auto names = std::get<std::vector<std::string>>(args.at(1));
        // Both captures are copies because start returns while the thread may still be running.
        // The copied shared_ptr keeps the listener alive until the thread is done with it.
        worker = std::thread([listener, names] {
            for (const std::string& name : names)
                AndroidBridge::CallObject(listener, "onDone", {name, static_cast<int>(name.size())});
        });
        return BridgeValue{};
    });
    AndroidBridge::Register("com.example.Library", library);
    ASSERT_TRUE(AndroidBridge::CallStatic(
                    "com.example.Library", "start",
                    {std::shared_ptr<BridgeObject>(proxy), std::vector<std::string>{"banner", "video"}})
                    .has_value());
    // After the join the worker's writes are visible here, so calls can be read without the mutex.
    // It also has to come before worker is destroyed, since destroying a joinable std::thread
    // terminates the program.
    worker.join();
    EXPECT_EQ(proxy->calls,
              (std::vector<std::vector<BridgeValue>>{{std::string("banner"), 6}, {std::string("video"), 5}}));

    // A null reference, an unknown method and a throwing proxy are failed calls, never a crash.
    LogCapture log;
    EXPECT_FALSE(AndroidBridge::CallObject(nullptr, "onDone").has_value());
    EXPECT_FALSE(AndroidBridge::CallObject(proxy, "onOther").has_value());
    EXPECT_FALSE(AndroidBridge::CallObject(proxy, "fail").has_value());
    EXPECT_EQ(log.CountContaining(LogType::Warning, "proxy failure"), 1u);
}

TEST_F(BridgeTest, UiWorkRunsInlineWithoutAUiThread) {
    const auto caller = std::this_thread::get_id();
    // Starts as the id of no thread, so the comparison also fails if the work has not run by the
    // time RunOnUiThread returns.
    std::thread::id ranOn;
    AndroidBridge::RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, caller);
}

TEST_F(BridgeTest, UiThreadRunsWorkInOrderApartFromTheCaller) {
    AndroidBridge::StartUiThread();
    std::vector<int> order;  // written only on the UI thread
    // Starts true and is only ever cleared, so a single item run on the wrong thread is enough to
    // fail the test.
    std::atomic<bool> onOtherThread{true};
    const auto caller = std::this_thread::get_id();
    LogCapture log;
    for (int i = 0; i < 20; ++i) {
        // The index is copied because the loop moves on before the work runs; the rest is captured
        // by reference and stays alive past WaitUiIdle.
        AndroidBridge::RunOnUiThread([&, i] {
            if (std::this_thread::get_id() == caller || !AndroidBridge::IsUiThread()) onOtherThread = false;
            // Throws before the push, so 5 is missing from order while 6 to 19 must still follow:
            // one failed item does not end the thread.
            if (i == 5) throw std::runtime_error("work failed");
            order.push_back(i);
        });
    }
    // order is a plain vector filled on the other thread, so it may be read here only once the
    // queue has drained.
    AndroidBridge::WaitUiIdle();
    EXPECT_TRUE(onOtherThread.load());
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) {
        if (i != 5) expected.push_back(i);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(log.CountContaining(LogType::Error, "work failed"), 1u);

    // Stopping runs what is still queued first.
    std::atomic<int> late{0};
    for (int i = 0; i < 10; ++i)
        AndroidBridge::RunOnUiThread([&] { ++late; });
    // No WaitUiIdle comes before this, so the count of 10 depends on the stop itself finishing the
    // queue.
    AndroidBridge::StopUiThread();
    EXPECT_EQ(late.load(), 10);
    EXPECT_FALSE(AndroidBridge::IsUiThread());
}

}  // namespace
}  // namespace Engine
