#include "engine/platform/AndroidBridge.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace Engine {

std::optional<BridgeValue> AndroidClassStandIn::CallStatic(std::string_view,
                                                           const std::vector<BridgeValue>&) {
    return std::nullopt;
}

std::optional<BridgeValue> AndroidClassStandIn::GetStatic(std::string_view) {
    return std::nullopt;
}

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

class UiThread {
  public:
    ~UiThread() { Stop(); }

    void Start() {
        std::unique_lock lock(mutex_);
        if (thread_.joinable()) {
            if (!stopping_) return;
            // It was asked to stop from its own work and has not been joined yet.
            std::thread old = std::move(thread_);
            lock.unlock();
            old.join();
            lock.lock();
            if (thread_.joinable()) return;
        }
        stopping_ = false;
        thread_ = std::thread([this] { Run(); });
        id_ = thread_.get_id();
    }

    void Stop() {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;
            stopping_ = true;
            // Asked from its own work: it ends once the queue is done, and the next Stop or Start joins it.
            if (std::this_thread::get_id() == id_) {
                wake_.notify_all();
                return;
            }
            thread = std::move(thread_);
        }
        wake_.notify_all();
        thread.join();
        std::lock_guard lock(mutex_);
        id_ = {};
    }

    // False when no thread runs; the caller then runs the work itself.
    bool Post(std::function<void()>& work) {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable() || stopping_) return false;
            queue_.push_back(std::move(work));
        }
        wake_.notify_all();
        return true;
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() == id_) return;
        idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
    }

    bool IsCurrent() {
        std::lock_guard lock(mutex_);
        return id_ != std::thread::id() && std::this_thread::get_id() == id_;
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) break;  // stopping, and everything posted has run
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            RunGuarded(work);
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
        idle_.notify_all();
    }

  public:
    static void RunGuarded(std::function<void()>& work) {
        try {
            if (work) work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Android bridge: work on the UI thread failed: ") + e.what());
        } catch (...) {
            Log::Error("Android bridge: work on the UI thread failed");
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::thread thread_;
    std::thread::id id_;
    bool stopping_ = false;
    bool busy_ = false;
};

UiThread& Ui() {
    static UiThread ui;
    return ui;
}

}  // namespace

void AndroidBridge::Register(std::string className, std::shared_ptr<AndroidClassStandIn> standIn) {
    Registry& r = Classes();
    std::lock_guard lock(r.mutex);
    if (standIn) {
        r.classes.insert_or_assign(std::move(className), std::move(standIn));
    } else {
        r.classes.erase(className);
    }
}

void AndroidBridge::Unregister(std::string_view className) {
    Registry& r = Classes();
    std::lock_guard lock(r.mutex);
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

void AndroidBridge::RunOnUiThread(std::function<void()> work) {
    if (!Ui().Post(work)) UiThread::RunGuarded(work);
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
