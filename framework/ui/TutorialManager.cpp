/*
 * Holds the running timelines with their step indexes and moves them along. StartTutorial adds an
 * entry, Update executes current steps and advances them through NextStep, and outside code may
 * move them with NextStep or GoToLabel. An index equal to the step count marks a timeline whose
 * last step has been left; a later Update raises its finished event and removes it. Step callbacks
 * and event handlers may call back into this class, so entries are looked up again after each such
 * call.
 */
#include "framework/ui/TutorialManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace TessaroPlatform::UI {

// The pointer leads into the vector, so adding or removing a timeline can invalidate it. Do not
// keep it across a callback or event.
TutorialManager::Entry* TutorialManager::FindEntry(const TutorialTimeline* timeline) {
    if (timeline == nullptr) return nullptr;
    for (Entry& e : tutorials_) {
        if (e.timeline.get() == timeline) return &e;
    }
    return nullptr;
}

const TutorialManager::Entry* TutorialManager::FindEntry(const TutorialTimeline* timeline) const {
    return const_cast<TutorialManager*>(this)->FindEntry(timeline);
}

void TutorialManager::Unregister(const TutorialTimeline* timeline) {
    const auto it = std::find_if(tutorials_.begin(), tutorials_.end(),
                                 [timeline](const Entry& e) { return e.timeline.get() == timeline; });
    if (it != tutorials_.end()) tutorials_.erase(it);
}

void TutorialManager::StartTutorial(std::shared_ptr<TutorialTimeline> timeline) {
    if (!timeline) {
        Engine::Log::Warning("TutorialManager: cannot start a null timeline");
        return;
    }
    if (FindEntry(timeline.get()) != nullptr) {
        Engine::Log::Warning("TutorialManager: timeline \"" + timeline->Name() + "\" is already running");
        return;
    }
    // Taken before the move below empties the shared pointer; from then on the registry entry
    // holds this reference to the timeline.
    TutorialTimeline* raw = timeline.get();
    tutorials_.push_back(Entry{std::move(timeline), TutorialState{}});
    // The entry is already registered here, so handlers can query, move or stop the timeline. They
    // run before step 0 is entered.
    OnTutorialStart.Raise(raw);
    // A start handler may already have moved or stopped the timeline; enter step 0 only if it is still there.
    const Entry* entry = FindEntry(raw);
    if (entry != nullptr && entry->state.CurrentStep == 0 && raw->StepCount() > 0)
        raw->Steps()[0]->BeforeStep();
}

bool TutorialManager::IsTutorialRunning(const TutorialTimeline* timeline) const {
    return FindEntry(timeline) != nullptr;
}

int TutorialManager::GetCurrentStep(const TutorialTimeline* timeline) const {
    const Entry* entry = FindEntry(timeline);
    return entry ? entry->state.CurrentStep : -1;
}

// With three steps and index 2, the last step is left, the index becomes 3 and the result is
// false, though the timeline is still registered. False therefore does not mean that nothing
// happened.
bool TutorialManager::NextStep(const TutorialTimeline* timeline) {
    Entry* entry = FindEntry(timeline);
    if (entry == nullptr) return false;
    const int current = entry->state.CurrentStep;
    if (current < 0 || current >= timeline->StepCount()) return false;
    timeline->Steps()[static_cast<std::size_t>(current)]->BeforeNextStep();
    // Step callbacks may change the registry; look the timeline up again.
    entry = FindEntry(timeline);
    if (entry == nullptr) return false;
    const int next = ++entry->state.CurrentStep;
    if (next >= timeline->StepCount()) return false;
    timeline->Steps()[static_cast<std::size_t>(next)]->BeforeStep();
    return true;
}

// Jumping to the current step leaves it and enters it again. A timeline past its last step can
// also be sent back, as long as it is still registered.
bool TutorialManager::GoToLabel(const TutorialTimeline* timeline, int step) {
    Entry* entry = FindEntry(timeline);
    if (entry == nullptr || step < 0 || step >= timeline->StepCount()) return false;
    // After the last step was left there is no current step to leave.
    const int current = entry->state.CurrentStep;
    if (current >= 0 && current < timeline->StepCount()) {
        timeline->Steps()[static_cast<std::size_t>(current)]->BeforeNextStep();
        entry = FindEntry(timeline);
        if (entry == nullptr) return false;
    }
    entry->state.CurrentStep = step;
    timeline->Steps()[static_cast<std::size_t>(step)]->BeforeStep();
    return true;
}

void TutorialManager::StopAllTutorials() {
    std::vector<Entry> stopping;
    // Emptying the registry first means that the callbacks below see no running timelines, and a
    // timeline they start lands in the new list and survives. The local vector keeps the stopped
    // ones alive meanwhile.
    stopping.swap(tutorials_);
    for (const Entry& e : stopping) {
        const int current = e.state.CurrentStep;
        if (current >= 0 && current < e.timeline->StepCount())
            e.timeline->Steps()[static_cast<std::size_t>(current)]->BeforeNextStep();
    }
}

void TutorialManager::Update() {
    if (tutorials_.empty()) return;
    // A snapshot keeps the walk sound even if a step starts or stops timelines.
    std::vector<std::shared_ptr<TutorialTimeline>> walk;
    walk.reserve(tutorials_.size());
    for (const Entry& e : tutorials_)
        walk.push_back(e.timeline);

    std::vector<std::shared_ptr<TutorialTimeline>> finished;
    for (const auto& timeline : walk) {
        const Entry* entry = FindEntry(timeline.get());
        if (entry == nullptr) continue;
        // Tested before any step runs, so a timeline that leaves its last step in the loop below
        // is collected in a later Update. One without steps starts at 0 >= 0 and is collected on
        // its first run.
        if (entry->state.CurrentStep >= timeline->StepCount()) {
            finished.push_back(timeline);
            continue;
        }
        // If step 0 finishes and step 1 does not, this executes 0, enters 1, executes 1 and stops.
        // A chain of steps that finish at once runs through in a single frame.
        for (;;) {
            entry = FindEntry(timeline.get());
            if (entry == nullptr) break;
            const int current = entry->state.CurrentStep;
            if (current < 0 || current >= timeline->StepCount()) break;
            bool hasFinished = false;
            timeline->Steps()[static_cast<std::size_t>(current)]->Execute(hasFinished);
            // NextStep works from the index as it is now: a step that moves its own timeline in
            // Execute and also reports finished causes the step it moved to to be left as well.
            if (!hasFinished || !NextStep(timeline.get())) break;
        }
    }

    for (const auto& timeline : finished) {
        // An earlier finished handler may have stopped this timeline, or sent it back to a step.
        const Entry* entry = FindEntry(timeline.get());
        if (entry == nullptr || entry->state.CurrentStep < timeline->StepCount()) continue;
        OnTutorialFinished.Raise(timeline.get());
        entry = FindEntry(timeline.get());
        // Checked again because a finished handler may call GoToLabel to keep the timeline
        // running; it then stays registered and raises the event again when it next ends.
        if (entry != nullptr && entry->state.CurrentStep >= timeline->StepCount()) Unregister(timeline.get());
    }
}

}  // namespace TessaroPlatform::UI
