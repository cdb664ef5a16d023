#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

class BridgeObject;

// A value crossing the bridge: a void result or a null reference (monostate), a primitive, a string, a string
// array, or an object reference.
using BridgeValue = std::variant<std::monostate, bool, int, std::int64_t, double, std::string,
                                 std::vector<std::string>, std::shared_ptr<BridgeObject>>;

// The value as T when it holds exactly a T.
template <typename T>
std::optional<T> BridgeAs(const std::optional<BridgeValue>& value) {
    if (value && std::holds_alternative<T>(*value)) return std::get<T>(*value);
    return std::nullopt;
}

// The arguments of a call as exactly these types (`BridgeArgs<int, std::string>(args)`), or nothing when
// their count or a type differs: what a stand-in or a proxy checks a call's signature with.
template <typename... T, std::size_t... I>
std::optional<std::tuple<T...>> BridgeArgsAt(const std::vector<BridgeValue>& args,
                                             std::index_sequence<I...>) {
    if (args.size() != sizeof...(T) || !(std::holds_alternative<T>(args[I]) && ...)) return std::nullopt;
    return std::tuple<T...>(std::get<T>(args[I])...);
}
template <typename... T>
std::optional<std::tuple<T...>> BridgeArgs(const std::vector<BridgeValue>& args) {
    return BridgeArgsAt<T...>(args, std::index_sequence_for<T...>{});
}

// An object reference crossing the bridge: a device object (the current activity) or an interface proxy that
// the game implements for a device library to call back (a listener). A device library may call it from any
// of its threads, so an implementation guards its own state. A method it does not know answers nullopt.
class BridgeObject {
  public:
    virtual ~BridgeObject() = default;
    virtual std::optional<BridgeValue> Call(std::string_view method, const std::vector<BridgeValue>& args);
};

// What stands in for one device class. A member it does not know answers nullopt, which the caller sees as a
// failed call, as a missing method or field would be on the device.
class AndroidClassStandIn {
  public:
    virtual ~AndroidClassStandIn() = default;
    virtual std::optional<BridgeValue> CallStatic(std::string_view method,
                                                  const std::vector<BridgeValue>& args);
    virtual std::optional<BridgeValue> GetStatic(std::string_view field);
};

// A stand-in assembled from tables (for tests and fakes): fields with fixed values, methods as callables.
class AndroidClassTable : public AndroidClassStandIn {
  public:
    using Method = std::function<std::optional<BridgeValue>(const std::vector<BridgeValue>&)>;

    AndroidClassTable& SetField(std::string name, BridgeValue value);
    AndroidClassTable& SetMethod(std::string name, Method method);

    std::optional<BridgeValue> CallStatic(std::string_view method,
                                          const std::vector<BridgeValue>& args) override;
    std::optional<BridgeValue> GetStatic(std::string_view field) override;

  private:
    std::map<std::string, BridgeValue, std::less<>> fields_;
    std::map<std::string, Method, std::less<>> methods_;
};

// The stand-in for the device's native bridge. Classes are looked up by their full name
// ("android.os.Build"); on the desktop none is registered, so every call fails: CallStatic and GetStatic
// return nullopt, never throw, and callers treat nullopt as the bridge's exception. A stand-in that throws
// counts as a failed call too (logged as a warning). Thread-safe; stand-ins are called outside the registry's
// lock and may call back into the bridge.
class AndroidBridge {
  public:
    // The engine's own device class, whose static field holds the current activity. On the desktop nothing
    // is registered under it, so the activity reads as absent and callers pass a null reference on.
    static constexpr std::string_view kPlayerClass = "com.drift.engine.GamePlayer";
    static constexpr std::string_view kCurrentActivityField = "currentActivity";

    static void Register(std::string className, std::shared_ptr<AndroidClassStandIn> standIn);
    static void Unregister(std::string_view className);
    static void UnregisterAll();
    static bool IsRegistered(std::string_view className);

    static std::optional<BridgeValue> CallStatic(std::string_view className, std::string_view method,
                                                 const std::vector<BridgeValue>& args = {});
    static std::optional<BridgeValue> GetStatic(std::string_view className, std::string_view field);
    // A method of an object reference, from any thread. A null reference, or an object that throws, is a
    // failed call (nullopt; a throw is logged as a warning).
    static std::optional<BridgeValue> CallObject(const std::shared_ptr<BridgeObject>& object,
                                                 std::string_view method,
                                                 const std::vector<BridgeValue>& args = {});

    // Posts work to the device's UI thread. While no UI thread is started (the desktop default) the work runs
    // at once on the calling thread. After StartUiThread, work runs in posting order on the bridge's own
    // thread, apart from the game's; an exception escaping it is logged as an error and the thread carries
    // on.
    static void RunOnUiThread(std::function<void()> work);
    static void StartUiThread();
    // Runs what is already posted, then ends the thread (also called at exit).
    static void StopUiThread();
    // Blocks until everything posted so far has run (tests).
    static void WaitUiIdle();
    static bool IsUiThread();
};

}  // namespace Engine
