// Channels: shows, the queue, closes, popups and the transitions that move screens in and out.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/ScreenManager.h"
#include "framework/ui/ScreenTransition.h"
#include "framework/ui/ScreenView.h"

namespace TessaroPlatform::UI {

namespace {

// typeid on a reference gives the run-time class when the type is polymorphic. The type_info
// object lives until the program ends, so the pointer kept in LastScreenClosed stays valid after
// the screen itself is destroyed.
const std::type_info* TypeOf(const ScreenController& screen) {
    return &typeid(screen);
}

}  // namespace

// Looks up without creating: a channel that was never shown on gives null here, while
// channels_[number] would add an empty entry.
ScreenManager::ChannelEntry* ScreenManager::FindChannel(int channel) {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

const ScreenManager::ChannelEntry* ScreenManager::FindChannel(int channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------------------------
// Shows

bool ScreenManager::ShowScreen(ScreenController* screenController, const ShowParameters& parameters) {
    // True means the request was accepted, not that the screen is visible: it may still wait for
    // loads here, or in the channel's queue inside InternalShow. An unknown screen is the one case
    // that returns false.
    ScreenEntry* entry = FindEntry(screenController);
    if (entry == nullptr) return false;
    // Waiting for all loads is optional, but the screen's own load must have finished in either
    // case. There is one pending slot per screen, so a second deferred show overwrites the first.
    if ((parameters.WaitForAllPendingLoads() && AreScreenLoadsPending()) || !entry->FinishedLoading) {
        entry->HasPendingShowScreen = true;
        entry->PendingShowScreenParameters = parameters;
        // Stored already at the request, so that GetInitialScreenPosition reports the new offsets
        // while the show is still waiting.
        entry->LastShowScreenParameters = parameters;
        return true;
    }
    InternalShow(screenController, parameters);
    return true;
}

// Shared by direct, deferred and queued shows. A show of the screen that is already its channel's top does
// nothing, whichever way it arrives: a deferred or queued Replace would otherwise close the screen it shows.
void ScreenManager::InternalShow(ScreenController* screen, const ShowParameters& parameters) {
    const int channelNumber = parameters.Channel();
    ChannelEntry* channel = FindChannel(channelNumber);
    if (channel != nullptr && !channel->ScreenStack.empty() &&
        channel->ScreenStack.back().Controller == screen)
        return;
    // A channel with a run in progress takes no new show; StartQueuedShows calls back into this
    // method later. The queued entry has serial 0 because a serial is drawn when the show really
    // starts.
    if (channel != nullptr && channel->IsBusy) {
        channel->PendingShowScreens.push_back(ShowScreenEntry{screen, parameters, 0});
        return;
    }
    if (channel == nullptr) channel = &channels_[channelNumber];
    if (ScreenEntry* entry = FindEntry(screen)) entry->LastShowScreenParameters = parameters;

    screen->transform()->SetPosition(Engine::Vector3(parameters.OffsetX(), parameters.OffsetY(), 0));
    if (ScreenView* view = screen->View()) {
        // The channel number doubles as the sorting order of all the screen's canvases, so
        // canvases of different channels get different orders.
        for (const auto& canvas : view->GetCanvasList()) {
            if (canvas) canvas->SetSortingOrder(channelNumber);
        }
    }

    const float duration = parameters.TransitionDuration();
    // The serial identifies this one stack entry. OutEnd uses it to tell the new entry from those
    // it covers, which the controller pointer could not do if the same screen stood on the stack
    // twice.
    const std::uint64_t serial = ++nextShowSerial_;
    const Engine::Ref<ScreenController> incoming = screen;
    if (channel->ScreenStack.empty()) {
        OnScreenTransitionRequest.Raise(screen, nullptr, duration, false);
    } else {
        ScreenController* top = channel->ScreenStack.back().Controller.get();
        OnScreenTransitionRequest.Raise(screen, top, duration, false);
        // The run out starts before the new entry is pushed. Without a transition it ends right
        // here, and OutEnd sees just the old entries: serials 1, 2 with a Replace of serial 3
        // leave 1, and the push then makes 1, 3. With a transition OutEnd comes later, finds 1, 2,
        // 3, skips 3 and removes 2, for the same result.
        StartTransition(TransitionRun{top, parameters.TransitionOut(), false, channelNumber, duration,
                                      parameters.Mode(), false, serial});
    }
    // Callbacks during the start of the run can destroy the screen, so the reference is tested
    // again before the entry goes on the stack.
    StartTransition(TransitionRun{incoming.get(), parameters.TransitionIn(), true, channelNumber, duration,
                                  parameters.Mode(), false, serial});
    // The channel's entry is stable: channels are never removed.
    if (incoming)
        channels_[channelNumber].ScreenStack.push_back(ShowScreenEntry{incoming, parameters, serial});
}

// Starts at most one waiting show per idle channel in a call, oldest first. With B and C queued, B
// starts now and C stays queued for a later call, even if B had no transition and left the channel
// idle.
void ScreenManager::StartQueuedShows() {
    // The channel numbers are copied first because a show raises events whose listeners may show
    // on a new channel, and that would add to the map while it is being walked.
    scratchChannels_.clear();
    for (const auto& [number, channel] : channels_)
        scratchChannels_.push_back(number);
    for (int number : scratchChannels_) {
        ChannelEntry* channel = FindChannel(number);
        if (channel == nullptr || channel->IsBusy || channel->PendingShowScreens.empty()) continue;
        // Copied and taken off the queue before the show starts, since InternalShow may append to
        // this same vector and invalidate a reference into it.
        const ShowScreenEntry next = channel->PendingShowScreens.front();
        channel->PendingShowScreens.erase(channel->PendingShowScreens.begin());
        // A screen unloaded while its show waited is not shown.
        if (next.Controller && IsScreenValid(next.Controller.get()))
            InternalShow(next.Controller.get(), next.Parameters);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Closes and popups

bool ScreenManager::CloseScreen(int channelNumber,
                                const std::shared_ptr<ScreenTransition>& transitionOverride,
                                float transitionDurationOverride) {
    ChannelEntry* channel = FindChannel(channelNumber);
    // A busy channel refuses the close instead of queueing it, unlike a show. The caller has to
    // ask again once the run has ended.
    if (channel == nullptr || channel->IsBusy || channel->ScreenStack.empty()) return false;
    const ShowScreenEntry top = channel->ScreenStack.back();
    std::optional<ShowScreenEntry> below;
    // The entry below is copied before the pop, for its controller and mode are still needed after
    // the outgoing run has started and its callbacks have run.
    if (channel->ScreenStack.size() > 1) below = channel->ScreenStack[channel->ScreenStack.size() - 2];
    if (top.Controller) channel->LastScreenClosed = TypeOf(*top.Controller);
    // The entry must be gone before the run starts: FinalClose ignores a screen that is still on a
    // stack, and without a transition it is reached inside StartTransition.
    channel->ScreenStack.pop_back();

    // The screen leaves by its entrance played backwards unless told otherwise.
    const bool overridden = transitionOverride != nullptr;
    const std::shared_ptr<ScreenTransition> transition =
        overridden ? transitionOverride : top.Parameters.TransitionIn();
    // The duration override counts only together with a transition override. Passed with a null
    // transition it is ignored, and the duration of the original show applies.
    const float duration = overridden ? transitionDurationOverride : top.Parameters.TransitionDuration();
    // The close flag sends OutEnd to FinalClose instead of applying the show mode, so the serial
    // is unused and stays 0.
    StartTransition(TransitionRun{top.Controller.get(), transition, false, channelNumber, duration,
                                  top.Parameters.Mode(), true, 0});
    if (below) {
        OnScreenTransitionRequest.Raise(below->Controller.get(), top.Controller.get(), duration, true);
        // The screen below comes back with the transition that hid it.
        StartTransition(TransitionRun{below->Controller.get(), top.Parameters.TransitionOut(), true,
                                      channelNumber, duration, below->Parameters.Mode(), false, 0});
    } else {
        OnScreenTransitionRequest.Raise(nullptr, top.Controller.get(), duration, true);
    }
    return true;
}

bool ScreenManager::CloseScreen(ScreenController* screenController,
                                const std::shared_ptr<ScreenTransition>& transitionOverride,
                                float transitionDurationOverride) {
    // Resolves the screen to the channel number that holds it; -1 means it is on no stack. The
    // refusals of the channel overload, such as a busy channel, apply here too.
    const int channel = GetScreenChannel(screenController);
    if (channel < 0) return false;
    return CloseScreen(channel, transitionOverride, transitionDurationOverride);
}

bool ScreenManager::ShowScreenPopup(ScreenController* screenController,
                                    const ShowParametersPopup& parameters) {
    // Popups stack by channel, not within one: with two open on kFirstPopupChannel and the number
    // after it, the third gets kFirstPopupChannel + 2 and so a higher sorting order.
    const int channel = popupChannels_.empty() ? kFirstPopupChannel : popupChannels_.back() + 1;
    const bool shown =
        ShowScreen(screenController, ShowParameters(channel, parameters.OffsetX(), parameters.OffsetY(),
                                                    false, ShowMode::Push, parameters.TransitionDuration(),
                                                    parameters.TransitionIn(), parameters.TransitionOut()));
    // The number is recorded for a show that is still waiting for its load as well, so the next
    // popup does not get the same channel.
    if (shown) popupChannels_.push_back(channel);
    return shown;
}

bool ScreenManager::CloseScreenPopup(const std::shared_ptr<ScreenTransition>& transitionOverride,
                                     float transitionDurationOverride) {
    if (popupChannels_.empty()) return false;
    // The number is given up only after the close was accepted. If the channel is busy, the popup
    // stays registered and a later call can close it.
    if (!CloseScreen(popupChannels_.back(), transitionOverride, transitionDurationOverride)) return false;
    popupChannels_.pop_back();
    return true;
}

bool ScreenManager::CloseAllScreens(int channelNumber, bool useCloseTransitions,
                                    const std::shared_ptr<ScreenTransition>& transitionOverride,
                                    float transitionDurationOverride) {
    // Unlike CloseScreen, this does not stop at a busy channel, and it reports true even for a
    // channel that was never used. Shows waiting in the channel's queue are left there.
    ChannelEntry* channel = FindChannel(channelNumber);
    if (channel == nullptr) return true;
    // Closes from the top down. The stack is fetched anew on every pass because the events and
    // callbacks below may change it; entries they push are closed by the same loop.
    while (!channels_[channelNumber].ScreenStack.empty()) {
        std::vector<ShowScreenEntry>& stack = channels_[channelNumber].ScreenStack;
        const ShowScreenEntry top = stack.back();
        stack.pop_back();
        ScreenController* screen = top.Controller.get();
        // An inactive screen has nothing to animate, so it takes the path without a transition, as
        // do all screens when useCloseTransitions is false. Such a close runs through to
        // FinalClose within StartTransition.
        if (screen != nullptr && screen->gameObject()->activeSelf() && useCloseTransitions) {
            const bool overridden = transitionOverride != nullptr;
            const std::shared_ptr<ScreenTransition> transition =
                overridden ? transitionOverride : top.Parameters.TransitionIn();
            const float duration =
                overridden ? transitionDurationOverride : top.Parameters.TransitionDuration();
            OnScreenTransitionRequest.Raise(nullptr, screen, duration, true);
            StartTransition(TransitionRun{screen, transition, false, channelNumber, duration,
                                          top.Parameters.Mode(), true, 0});
        } else {
            OnScreenTransitionRequest.Raise(nullptr, screen, 0.0f, true);
            StartTransition(
                TransitionRun{screen, nullptr, false, channelNumber, 0.0f, top.Parameters.Mode(), true, 0});
        }
    }
    return true;
}

void ScreenManager::FinalClose(int channelNumber, ScreenController* screen) {
    // A screen that is still on a stack, in this channel or another, is neither notified nor
    // unloaded, because that other entry still needs it.
    if (screen == nullptr || IsScreenPresentInStacks(screen)) return;
    if (ChannelEntry* channel = FindChannel(channelNumber)) channel->LastScreenClosed = TypeOf(*screen);
    // OnScreenClose may destroy the screen, so this reference is checked before the persistence is
    // read.
    const Engine::Ref<ScreenController> alive = screen;
    screen->OnScreenClose();
    if (!alive) return;
    PersistenceHint persistence = screen->Persistence();
    // Default defers to the manager-wide setting. After that, KeepAlways alone keeps the screen
    // loaded.
    if (persistence == PersistenceHint::Default) persistence = defaultScreenPersistence_;
    if (persistence != PersistenceHint::KeepAlways && IsScreenValid(screen)) Unload(screen);
}

// ---------------------------------------------------------------------------------------------------------------
// Transitions

void ScreenManager::StartTransition(const TransitionRun& run) {
    // A null screen is skipped entirely: no event is raised and no OutEnd follows.
    ScreenController* screen = run.Screen;
    if (screen == nullptr) return;
    // A screen has one run at a time: a new run first ends the one still going (at its end, with every end
    // step), so no channel stays busy and no out-end is lost.
    EndRunningTransitionOf(screen);
    const Engine::Ref<ScreenController> alive = screen;
    screen->OnTransitionBegin(run.IsTransitionIn);
    if (alive) screen->OnControlsActivate(false);
    OnScreenTransitionBegin.Raise(screen, run.IsTransitionIn);
    if (!alive) return;
    if (run.Transition) {
        // The transition must know its screen and direction before BeginTransition, which works on
        // them.
        run.Transition->ConfigureTransition(screen, run.IsTransitionIn);
        run.Transition->BeginTransition();
        activeTransitions_.push_back(TransitionState{.Controller = alive,
                                                     .Transition = run.Transition,
                                                     .IsTransitionIn = run.IsTransitionIn,
                                                     .Channel = run.Channel,
                                                     .Mode = run.Mode,
                                                     .Duration = run.Duration,
                                                     .IsCloseTransition = run.IsCloseTransition,
                                                     .IncomingSerial = run.IncomingSerial});
        // From here until EndTransition, shows on this channel are queued and CloseScreen refuses.
        channels_[run.Channel].IsBusy = true;
        return;
    }
    // Without a transition the run begins and ends in this one call, and the channel is never
    // marked busy for it. ActivateScreen is called here because there is no transition object to
    // do it.
    screen->OnControlsActivate(run.IsTransitionIn);
    if (alive) screen->OnTransitionEnd(run.IsTransitionIn);
    OnScreenTransitionEnd.Raise(screen, run.IsTransitionIn);
    if (alive) screen->ActivateScreen(run.IsTransitionIn);
    if (!run.IsTransitionIn)
        OutEnd(run.Channel, alive.get(), run.Mode, run.IsCloseTransition, run.IncomingSerial);
}

void ScreenManager::AdvanceTransitions(float dt) {
    // Runs started while advancing get their first advance in the next frame.
    const std::size_t count = activeTransitions_.size();
    // Goes by index because callbacks may start runs and grow the table, which would invalidate
    // iterators.
    for (std::size_t i = 0; i < count; ++i) {
        TransitionState& state = activeTransitions_[i];
        if (state.Ended) continue;
        ++state.FrameCount;
        // Time stands still for the first two advances, so a long frame right after the start does
        // not eat into the animation. With dt 0.1 and duration 0.25, a run in gets t = 0, 0, 0.4,
        // 0.8 and ends on the fifth advance.
        if (state.FrameCount >= 3) state.CurrentTime += dt;
        // Written as a negated less-than so that a zero or negative duration, or a NaN, ends the
        // run at once. The division below therefore always has a positive divisor.
        if (!(state.CurrentTime < state.Duration)) {
            EndTransition(i);
            continue;
        }
        float t = std::clamp(state.CurrentTime / state.Duration, 0.0f, 1.0f);
        // A run out counts down: where a run in would get 0.4 and 0.8, it gets 0.6 and 0.2.
        if (!state.IsTransitionIn) t = 1.0f - t;
        // Copied out of the table because DoTransition and the event may lead to new runs, after
        // which the reference to the entry may dangle.
        const std::shared_ptr<ScreenTransition> transition = state.Transition;
        const Engine::Ref<ScreenController> screen = state.Controller;
        const bool in = state.IsTransitionIn;
        transition->DoTransition(t, false);
        OnScreenTransitionProgress.Raise(screen.get(), in, t);
    }
    // Ended runs are only marked during the loop and removed here, so indexes keep their meaning
    // while it goes on.
    std::erase_if(activeTransitions_, [](const TransitionState& s) { return s.Ended; });
}

void ScreenManager::EndTransition(std::size_t index) {
    TransitionState& state = activeTransitions_[index];
    // Marked before any callback, so that a callback starting a new run of this screen does not
    // end this one a second time.
    state.Ended = true;
    const TransitionState ended = state;  // the table may grow below
    const float f = ended.IsTransitionIn ? 1.0f : 0.0f;
    ScreenController* screen = ended.Controller.get();
    // Delivers the exact end value, since the last regular step generally stops short of it, for
    // example at 0.8.
    ended.Transition->DoTransition(f, true);
    OnScreenTransitionProgress.Raise(screen, ended.IsTransitionIn, f);
    if (ended.Controller) ended.Controller->OnControlsActivate(ended.IsTransitionIn);
    if (ended.Controller) ended.Controller->OnTransitionEnd(ended.IsTransitionIn);
    OnScreenTransitionEnd.Raise(ended.Controller.get(), ended.IsTransitionIn);
    if (!ended.IsTransitionIn)
        OutEnd(ended.Channel, ended.Controller.get(), ended.Mode, ended.IsCloseTransition,
               ended.IncomingSerial);
    // Comes after the end callbacks and OutEnd, so the entries removed there are gone before this
    // run releases the channel.
    if (ChannelEntry* channel = FindChannel(ended.Channel)) channel->IsBusy = false;
}

// Ending means jumping to the final state, not cancelling: a screen closed halfway through its run
// in first gets t = 1 and its end callbacks, and then starts its run out.
void ScreenManager::EndRunningTransitionOf(const ScreenController* screen) {
    for (std::size_t i = 0; i < activeTransitions_.size(); ++i) {
        if (!activeTransitions_[i].Ended && activeTransitions_[i].Controller == screen) {
            EndTransition(i);
            return;
        }
    }
}

// After a screen's run out has ended: a close's final close, or the show's mode applied to the entries that
// stood on the stack when the show began (the show's own entry, by its serial, is never removed).
void ScreenManager::OutEnd(int channelNumber, ScreenController* outgoing, ShowMode mode, bool isClose,
                           std::uint64_t incomingSerial) {
    if (FindChannel(channelNumber) == nullptr) return;
    if (isClose) {
        FinalClose(channelNumber, outgoing);
        return;
    }
    if (mode == ShowMode::Push) return;
    // Serials are collected instead of iterators because FinalClose runs callbacks that may change
    // the stack between two removals.
    std::vector<std::uint64_t> covered;
    for (const ShowScreenEntry& entry : channels_[channelNumber].ScreenStack) {
        if (entry.Serial != incomingSerial) covered.push_back(entry.Serial);
    }
    // Also guards the line below, where end() - 1 needs at least one element.
    if (covered.empty()) return;
    // With serials 4, 5, 6 on the stack and 6 incoming, covered is 4, 5. Replace trims it to 5; a
    // mode other than Push and Replace removes both, lowest first.
    if (mode == ShowMode::Replace) covered.erase(covered.begin(), covered.end() - 1);  // the topmost of them
    for (std::uint64_t serial : covered) {
        std::vector<ShowScreenEntry>& stack = channels_[channelNumber].ScreenStack;
        auto it = std::find_if(stack.begin(), stack.end(),
                               [serial](const ShowScreenEntry& e) { return e.Serial == serial; });
        // An earlier FinalClose in this loop may already have led to the removal of this entry.
        if (it == stack.end()) continue;
        // The reference is taken before the erase destroys the entry, and the erase comes before
        // FinalClose, which would otherwise find the screen still on a stack and do nothing.
        const Engine::Ref<ScreenController> removed = it->Controller;
        stack.erase(it);
        FinalClose(channelNumber, removed.get());
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

int ScreenManager::GetScreenChannel(const ScreenController* screen) const {
    // Needed because the entry of a destroyed screen holds a null reference, which a null argument
    // would match.
    if (screen == nullptr) return -1;
    for (const auto& [number, channel] : channels_) {
        for (const ShowScreenEntry& entry : channel.ScreenStack) {
            if (entry.Controller.get() == screen) return number;
        }
    }
    return -1;
}

bool ScreenManager::IsScreenPresentInStacks(const ScreenController* screen) const {
    return GetScreenChannel(screen) >= 0;
}

bool ScreenManager::IsBusyScreenChannel(int channel) const {
    const ChannelEntry* entry = FindChannel(channel);
    return entry != nullptr && entry->IsBusy;
}

// Null until a screen has been closed on the channel. CloseScreen sets it when the close starts,
// FinalClose when it completes.
const std::type_info* ScreenManager::GetTypeOfLastScreenClosed(int channel) const {
    const ChannelEntry* entry = FindChannel(channel);
    return entry != nullptr ? entry->LastScreenClosed : nullptr;
}

// Gives the offsets of the latest show, or the origin for an unknown screen. A show queued behind
// a busy channel counts only once it starts.
Engine::Vector3 ScreenManager::GetInitialScreenPosition(const ScreenController* screen) const {
    const ScreenEntry* entry = FindEntry(screen);
    if (entry == nullptr) return Engine::Vector3(0, 0, 0);
    return Engine::Vector3(entry->LastShowScreenParameters.OffsetX(),
                           entry->LastShowScreenParameters.OffsetY(), 0);
}

// Covers all four kinds of waiting: a run in progress, a queued show, an unfinished load and a
// show deferred until loads are done.
bool ScreenManager::IsInTransitionOrLoadingState() const {
    for (const auto& [number, channel] : channels_) {
        if (channel.IsBusy || !channel.PendingShowScreens.empty()) return true;
    }
    return std::any_of(screens_.begin(), screens_.end(),
                       [](const auto& e) { return !e->FinishedLoading || e->HasPendingShowScreen; });
}

// Ordered from bottom to top, so the visible top is last. Entries whose screen was destroyed
// appear as null.
std::vector<ScreenController*> ScreenManager::GetChannelStack(int channel) const {
    std::vector<ScreenController*> stack;
    if (const ChannelEntry* entry = FindChannel(channel)) {
        for (const ShowScreenEntry& shown : entry->ScreenStack)
            stack.push_back(shown.Controller.get());
    }
    return stack;
}

std::size_t ScreenManager::GetQueuedShowCount(int channel) const {
    const ChannelEntry* entry = FindChannel(channel);
    return entry != nullptr ? entry->PendingShowScreens.size() : 0;
}

bool ScreenManager::IsScreenInTransition(const ScreenController* screen) const {
    // Ended runs stay in the table until AdvanceTransitions sweeps them out, so they have to be
    // excluded here.
    return std::any_of(activeTransitions_.begin(), activeTransitions_.end(),
                       [screen](const TransitionState& s) { return !s.Ended && s.Controller == screen; });
}

}  // namespace TessaroPlatform::UI
