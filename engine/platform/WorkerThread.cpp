/*
 * Runs posted work on one thread, one item at a time. Callers and the loop in Run share the queue
 * and the flags under mutex_; wake_ tells the loop of new work or a stop, and idle_ tells waiters
 * that the queue has drained. Work runs with the mutex released, so it can itself post more. A
 * stop only closes the queue to new work: the loop ends once what was accepted has run.
 */
#include "engine/platform/WorkerThread.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace Engine {

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)), thread_([this] { Run(); }) {
    id_ = thread_.get_id();
}

WorkerThread::~WorkerThread() {
    // Destroyed from its own work, the thread could never be joined: a fault of the owner, stopped here.
    if (IsCurrent()) {
        Log::Error(name_ + ": a worker cannot be destroyed from its own work");
        std::terminate();
    }
    Stop();
}

bool WorkerThread::Post(std::function<void()>&& work) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        queue_.push_back(std::move(work));
    }
    wake_.notify_all();
    return true;
}

void WorkerThread::WaitIdle() {
    // Waiting from its own work would never end, since busy_ clears only after that work returns.
    if (IsCurrent()) return;
    std::unique_lock lock(mutex_);
    // busy_ covers the item already taken off the queue, which an empty queue alone would miss.
    idle_.wait(lock, [&] { return (queue_.empty() && !busy_) || finished_; });
}

void WorkerThread::RequestStop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

void WorkerThread::Stop() {
    if (IsCurrent()) {
        Log::Error(name_ + ": a worker cannot stop itself from its own work");
        return;
    }
    RequestStop();
    // After an earlier join the thread is no longer joinable, so a repeated Stop passes through.
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::RunGuarded(std::string_view name, const std::function<void()>& work) {
    try {
        if (work) work();
    } catch (const std::exception& e) {
        Log::Error(std::string(name) + ": work failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(name) + ": work failed");
    }
}

void WorkerThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping, and everything posted has run
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        RunGuarded(name_, work);
        work = nullptr;  // its captures go on this thread, before the next wait
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    finished_ = true;
    idle_.notify_all();
}

}  // namespace Engine
