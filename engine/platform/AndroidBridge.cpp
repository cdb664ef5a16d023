#include "engine/platform/AndroidBridge.h"

#include <exception>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/WorkerThread.h"

namespace Engine {

std::optional<BridgeValue> BridgeObject::Call(std::string_view, const std::vector<BridgeValue>&) {
    return std::nullopt;
}

std::optional<BridgeValue> AndroidClassStandIn::CallStatic(std::string_view,
                                                           const std::vector<BridgeValue>&) {
    return std::nullopt;
}

std::optional<BridgeValue> AndroidClassStandIn::GetStatic(std::string_view) {
    return std::nullopt;
}

// A repeated name replaces the earlier value, and the returned reference lets calls be chained.
AndroidClassTable& AndroidClassTable::SetField(std::string name, BridgeValue value) {
    fields_.insert_or_assign(std::move(name), std::move(value));
    return *this;
}

AndroidClassTable& AndroidClassTable::SetMethod(std::string name, Method method) {
    methods_.insert_or_assign(std::move(name), std::move(method));
    return *this;
}

std::optional<BridgeValue> AndroidClassTable::CallStatic(std::string_view method,
                                                         const std::vector<BridgeValue>& args) {
    auto it = methods_.find(method);
    // An empty callable counts as a missing method; invoking it would throw
    // std::bad_function_call.
    if (it == methods_.end() || !it->second) return std::nullopt;
    return it->second(args);
}

std::optional<BridgeValue> AndroidClassTable::GetStatic(std::string_view field) {
    auto it = fields_.find(field);
    if (it == fields_.end()) return std::nullopt;
    return it->second;
}

namespace {

struct Registry {
    std::mutex mutex;
    // The transparent comparator lets a string_view be looked up without building a std::string.
    std::map<std::string, std::shared_ptr<AndroidClassStandIn>, std::less<>> classes;
};

Registry& Classes() {
    static Registry registry;
    return registry;
}

std::shared_ptr<AndroidClassStandIn> Find(std::string_view className) {
    Registry& r = Classes();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(className);
    return it == r.classes.end() ? nullptr : it->second;
}

// Runs fn at once, so the callers' lambdas may capture their arguments by reference. The names
// serve only the log text.
template <typename Fn>
std::optional<BridgeValue> Guarded(std::string_view className, std::string_view member, Fn&& fn) {
    try {
        return fn();
    } catch (const std::exception& e) {
        Log::Warning("Android bridge: " + std::string(className) + "." + std::string(member) +
                     " failed: " + e.what());
    } catch (...) {
        Log::Warning("Android bridge: " + std::string(className) + "." + std::string(member) + " failed");
    }
    return std::nullopt;
}

// The device's UI thread: a worker while started, none otherwise.
class UiThread {
  public:
    static constexpr std::string_view kName = "Android bridge UI thread";

    ~UiThread() { Stop(); }

    void Start() {
        // Declared before the lock so that it is destroyed after it: dropping the old worker waits
        // for its thread, whose remaining work may need this mutex.
        std::shared_ptr<WorkerThread> retired;
        std::lock_guard lock(mutex_);
        // A second Start while a worker runs changes nothing.
        if (worker_) return;
        retired = TakeRetired();
        worker_ = std::make_shared<WorkerThread>(std::string(kName));
    }

    void Stop() {
        std::shared_ptr<WorkerThread> worker;
        std::shared_ptr<WorkerThread> retired;
        {
            std::lock_guard lock(mutex_);
            // Emptying worker_ under the lock makes Current() return null from here on, so work
            // posted while the old queue drains runs on its caller.
            worker = std::move(worker_);
            retired = TakeRetired();
            // Asked from its own work: it ends once its queue is done, and a later Start or Stop joins it.
            if (worker && worker->IsCurrent()) {
                worker->RequestStop();
                // retired_ is empty here. TakeRetired has just emptied it, unless the caller is
                // that older worker, and then this one could not be current as well.
                retired_ = std::move(worker);
                return;
            }
        }
        // Done outside the lock, because queued work may itself call Post or IsCurrent, which take
        // the mutex; waiting for it with the mutex held would deadlock.
        if (worker) worker->Stop();
    }

    // False when no thread runs (the work is left to the caller, who runs it itself).
    bool Post(std::function<void()>& work) {
        std::shared_ptr<WorkerThread> worker = Current();
        return worker && worker->Post(std::move(work));
    }

    void WaitIdle() {
        if (std::shared_ptr<WorkerThread> worker = Current()) worker->WaitIdle();
    }

    bool IsCurrent() {
        std::shared_ptr<WorkerThread> worker = Current();
        return worker && worker->IsCurrent();
    }

  private:
    // The returned copy keeps the worker alive for the caller even when Stop takes it out of
    // worker_ meanwhile.
    std::shared_ptr<WorkerThread> Current() {
        std::lock_guard lock(mutex_);
        return worker_;
    }
    // A worker that stopped itself, to be joined (dropped) by the caller, unless the caller is that worker.
    std::shared_ptr<WorkerThread> TakeRetired() {
        // A thread cannot join itself, so the retired worker stays in place until another thread
        // calls Start or Stop.
        if (retired_ && retired_->IsCurrent()) return nullptr;
        return std::move(retired_);
    }

    std::mutex mutex_;
    std::shared_ptr<WorkerThread> worker_;
    std::shared_ptr<WorkerThread> retired_;
};

UiThread& Ui() {
    // Created on first use; its destructor at exit stops a worker that is still running.
    static UiThread ui;
    return ui;
}

}  // namespace

void AndroidBridge::Register(std::string className, std::shared_ptr<AndroidClassStandIn> standIn) {
    Registry& r = Classes();
    std::lock_guard lock(r.mutex);
    // Registering null removes the class, so Find never meets an entry with an empty pointer.
    if (standIn) {
        r.classes.insert_or_assign(std::move(className), std::move(standIn));
    } else {
        r.classes.erase(className);
    }
}

void AndroidBridge::Unregister(std::string_view className) {
    Registry& r = Classes();
    std::lock_guard lock(r.mutex);
    // Erasing through the iterator avoids a std::string key, which map::erase by key needs before
    // C++23.
    if (auto it = r.classes.find(className); it != r.classes.end()) r.classes.erase(it);
}

void AndroidBridge::UnregisterAll() {
    Registry& r = Classes();
    std::lock_guard lock(r.mutex);
    r.classes.clear();
}

bool AndroidBridge::IsRegistered(std::string_view className) {
    return Find(className) != nullptr;
}

std::optional<BridgeValue> AndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                                     const std::vector<BridgeValue>& args) {
    auto standIn = Find(className);
    if (!standIn) return std::nullopt;
    return Guarded(className, method, [&] { return standIn->CallStatic(method, args); });
}

std::optional<BridgeValue> AndroidBridge::GetStatic(std::string_view className, std::string_view field) {
    auto standIn = Find(className);
    if (!standIn) return std::nullopt;
    return Guarded(className, field, [&] { return standIn->GetStatic(field); });
}

std::optional<BridgeValue> AndroidBridge::CallObject(const std::shared_ptr<BridgeObject>& object,
                                                     std::string_view method,
                                                     const std::vector<BridgeValue>& args) {
    if (!object) return std::nullopt;
    // A reference carries no class name, so the log shows "object" in its place.
    return Guarded("object", method, [&] { return object->Call(method, args); });
}

void AndroidBridge::RunOnUiThread(std::function<void()> work) {
    if (!Ui().Post(work)) WorkerThread::RunGuarded(UiThread::kName, work);
}

void AndroidBridge::StartUiThread() {
    Ui().Start();
}
void AndroidBridge::StopUiThread() {
    Ui().Stop();
}
void AndroidBridge::WaitUiIdle() {
    Ui().WaitIdle();
}
bool AndroidBridge::IsUiThread() {
    return Ui().IsCurrent();
}

}  // namespace Engine
