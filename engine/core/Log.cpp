#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>

namespace Engine {
namespace {

struct ListenerEntry {
    Log::ListenerId id;
    std::shared_ptr<Log::Listener> fn;
    std::shared_ptr<int> inFlight;  // deliveries under way on any thread, guarded by the log's mutex
};

struct LogState {
    std::mutex mutex;
    std::condition_variable delivered;
    std::vector<ListenerEntry> listeners;
    Log::ListenerId nextId = 0;
    std::atomic<bool> echo{true};
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: threads may log during static teardown
    return *state;
}

thread_local int t_deliveryDepth = 0;

struct DeliveryDepth {
    DeliveryDepth() { ++t_deliveryDepth; }
    ~DeliveryDepth() { --t_deliveryDepth; }
};

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Error:
            return "error: ";
        case LogType::Assert:
            return "assert: ";
        case LogType::Warning:
            return "warning: ";
        case LogType::Exception:
            return "exception: ";
        case LogType::Log:
            return "";
    }
    return "";
}

}  // namespace

void Log::Error(std::string_view text) {
    Write(LogType::Error, text);
}
void Log::Warning(std::string_view text) {
    Write(LogType::Warning, text);
}
void Log::Info(std::string_view text) {
    Write(LogType::Log, text);
}

void Log::Write(LogType type, std::string_view text) {
    LogState& s = State();
    LogMessage message{type, std::string(text), std::string()};
    std::vector<ListenerEntry> snapshot;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo.load(std::memory_order_relaxed)) {
            std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(text.size()), text.data());
        }
        if (t_deliveryDepth > 0) return;
        snapshot = s.listeners;
        for (const auto& e : snapshot)
            ++*e.inFlight;
    }
    // Listeners run outside the lock so they may log, add or remove listeners themselves. RemoveListener
    // waits for deliveries under way, so a removed listener is never called once it has returned.
    DeliveryDepth depth;
    for (const auto& e : snapshot) {
        try {
            (*e.fn)(message);
        } catch (...) {
            // A failing listener must not keep the message from the others or break logging on this thread.
            std::fputs("error: a log listener failed\n", stderr);
        }
        std::lock_guard lock(s.mutex);
        --*e.inFlight;
        s.delivered.notify_all();
    }
}

Log::ListenerId Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    ListenerId id = ++s.nextId;
    s.listeners.push_back({id, std::make_shared<Listener>(std::move(listener)), std::make_shared<int>(0)});
    return id;
}

void Log::RemoveListener(ListenerId id) {
    LogState& s = State();
    std::unique_lock lock(s.mutex);
    auto it = std::find_if(s.listeners.begin(), s.listeners.end(),
                           [id](const ListenerEntry& e) { return e.id == id; });
    if (it == s.listeners.end()) return;
    const std::shared_ptr<int> inFlight = it->inFlight;
    s.listeners.erase(it);
    // From inside a listener this thread may itself be delivering to it (or another thread may be waiting on
    // this one): only a caller outside every delivery waits.
    if (t_deliveryDepth == 0) s.delivered.wait(lock, [&] { return *inFlight == 0; });
}

void Log::SetEcho(bool echoToStderr) {
    State().echo.store(echoToStderr);
}

LogCapture::LogCapture() {
    id_ = Log::AddListener([this](const LogMessage& m) {
        std::lock_guard lock(mutex_);
        messages_.push_back(m);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(id_);
}

std::vector<LogMessage> LogCapture::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(messages_.begin(), messages_.end(),
                                                  [type](const LogMessage& m) { return m.type == type; }));
}

std::size_t LogCapture::CountContaining(LogType type, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        messages_.begin(), messages_.end(),
        [&](const LogMessage& m) { return m.type == type && m.text.find(fragment) != std::string::npos; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(messages_.begin(), messages_.end(),
                       [&](const LogMessage& m) { return m.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

}  // namespace Engine
