#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace Engine {
namespace {

struct ListenerEntry {
    Log::ListenerId id;
    std::shared_ptr<Log::Listener> fn;
};

struct LogState {
    std::mutex mutex;
    std::vector<ListenerEntry> listeners;
    Log::ListenerId nextId = 0;
    std::atomic<bool> echo{true};
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: threads may log during static teardown
    return *state;
}

thread_local int t_deliveryDepth = 0;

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
    std::vector<std::shared_ptr<Listener>> snapshot;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo.load(std::memory_order_relaxed)) {
            std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(text.size()), text.data());
        }
        if (t_deliveryDepth > 0) return;
        snapshot.reserve(s.listeners.size());
        for (const auto& e : s.listeners)
            snapshot.push_back(e.fn);
    }
    // Listeners run outside the lock so they may log, add or remove listeners themselves.
    ++t_deliveryDepth;
    for (const auto& fn : snapshot)
        (*fn)(message);
    --t_deliveryDepth;
}

Log::ListenerId Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    ListenerId id = ++s.nextId;
    s.listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void Log::RemoveListener(ListenerId id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const ListenerEntry& e) { return e.id == id; });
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
