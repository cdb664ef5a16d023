#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace Engine {

class Behaviour;
struct LifeToken;

// The world's routines and delayed calls, each owned by a behaviour. The world decides when they may start
// and resumes them in step 7 of the frame, routines first.
class Scheduler {
  public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine synchronously to its first suspension; it then resumes, in start order, in the
    // resume passes of later frames.
    RoutineId StartRoutine(Behaviour* owner, Routine routine);
    // A routine that is running (stopping itself) has its frame freed when it next suspends.
    void StopRoutine(const Behaviour* owner, RoutineId id);
    void StopRoutinesOf(const Behaviour* owner);
    bool IsRoutineRunning(const Behaviour* owner, RoutineId id) const;
    // Resumes every routine whose wait is over, except those that suspended in this frame.
    void ResumeRoutines(std::uint64_t frameCount, double gameTime, double realTime);
    std::size_t routineCount() const;

    // A call due at `due` game time, once (repeatRate < 0) or every repeatRate seconds from then. It is
    // dropped once `life` (its owner's) is dead.
    void AddInvoke(const Behaviour* owner, std::shared_ptr<LifeToken> life, std::string name, double due,
                   float repeatRate, std::function<void()> fn);
    // Fires the calls due by `gameTime`, earliest first (ties in the order they were made); calls made
    // meanwhile wait for the next pass.
    void RunInvokes(double gameTime);
    // Every call of the owner, or only those of that name.
    void CancelInvoke(const Behaviour* owner, const std::string* name);
    bool IsInvoking(const Behaviour* owner, const std::string* name) const;

    // Shutdown: frees every routine's frame and drops every call.
    void Clear();

  private:
    struct InvokeEntry {
        std::uint64_t id;
        const Behaviour* owner;
        std::shared_ptr<LifeToken> life;
        std::string name;
        double due;
        float repeatRate;  // < 0: once
        std::function<void()> fn;
    };

    static void Resume(RoutineState* state);

    std::vector<std::unique_ptr<RoutineState>> routines_;
    // Records of ended routines, kept for the next ones started.
    std::vector<std::unique_ptr<RoutineState>> spareStates_;
    std::uint64_t nextRoutineId_ = 0;
    std::vector<InvokeEntry> invokes_;
    std::uint64_t nextInvokeId_ = 0;
    std::vector<std::pair<double, std::uint64_t>> scratchDue_;
};

}  // namespace Engine
