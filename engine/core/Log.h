#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

struct LogMessage {
    LogType type = LogType::Log;
    std::string text;
    std::string stackTrace;  // empty: the engine captures no stack frames
};

// The engine's log. Safe from any thread. Every message is delivered synchronously, on the writing thread, to
// each listener; a message logged by a listener while it is being notified is written but not delivered
// again, so a listener that logs can never recurse.
class Log {
  public:
    using Listener = std::function<void(const LogMessage&)>;
    using ListenerId = std::uint64_t;

    static void Error(std::string_view text);
    static void Warning(std::string_view text);
    static void Info(std::string_view text);
    static void Write(LogType type, std::string_view text);

    static ListenerId AddListener(Listener listener);
    // Once this returns (outside a listener), the listener is never called again, on any thread: deliveries
    // already under way are waited for. A listener that throws is reported on stderr; the others still run.
    static void RemoveListener(ListenerId id);

    // Where lines go besides the listeners: stderr by default; tests may silence it.
    static void SetEcho(bool echoToStderr);
};

// Records every message logged while it lives (tests use it to check what was logged).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogMessage> Messages() const;
    std::size_t Count(LogType type) const;
    // Number of messages of the type whose text contains the fragment.
    std::size_t CountContaining(LogType type, std::string_view fragment) const;
    bool Contains(std::string_view fragment) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<LogMessage> messages_;
    Log::ListenerId id_ = 0;
};

}  // namespace Engine
