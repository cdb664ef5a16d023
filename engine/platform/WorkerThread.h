#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace Engine {

// A thread of its own that runs posted work in posting order, apart from the game's thread: what the device
// bridge's UI thread, device libraries and their stand-ins run on. An exception escaping work is logged as
// an error (with the thread's name) and the thread carries on. `Stop` (and the destructor) runs what is
// already posted, then joins; work posted afterwards is refused. A worker cannot join itself: from its own
// work, `RequestStop` ends it once its queue is done (a later `Stop` or the destructor joins it), `Stop` is
// refused with an error, and destroying it is a fault that terminates the program.
class WorkerThread {
  public:
    explicit WorkerThread(std::string name = "WorkerThread");
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Takes the work (moving from it) unless the thread is stopping: then false, and the work is left as it
    // was for the caller.
    bool Post(std::function<void()>&& work);
    // Blocks until everything posted so far has run (returns at once on the thread itself).
    void WaitIdle();
    void RequestStop();
    void Stop();
    bool IsCurrent() const { return std::this_thread::get_id() == id_; }

    // Runs the work, logging an exception that escapes it as an error of `name`.
    static void RunGuarded(std::string_view name, const std::function<void()>& work);

  private:
    void Run();

    const std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    bool busy_ = false;
    bool finished_ = false;
    std::thread thread_;
    std::thread::id id_;
};

}  // namespace Engine
