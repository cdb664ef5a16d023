// Channels: shows and their modes, the transition clock, closes, the queue, popups.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/framework/ui/ScreenTestSupport.h"

namespace ScreenTest {
namespace {

using ChannelTest = ScreenFixture;
using Steps = std::vector<std::pair<float, bool>>;
using Screens = std::vector<ScreenController*>;

// Keeps the screens' own close entries, in journal order. Request events finish with ",close)" and
// so do not match.
Journal Closes(const Journal& journal) {
    Journal closes;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(closes),
                 [](const std::string& line) { return line.ends_with(".Close"); });
    return closes;
}

TEST_F(ChannelTest, AReplaceWithoutTransitionsHidesAndClosesTheCoveredScreenBeforeTheNewOneBegins) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    ASSERT_TRUE(Show(a, 5, ShowMode::Replace));
    // Drops the entries of the first show, so that the next Take holds the replace alone.
    Take();
    // The arguments are channel, x, y, whether to wait for all loads, mode and duration; two
    // optional transitions may follow, first the one for the incoming screen, then the one for the
    // screen it covers.
    ASSERT_TRUE(manager->ShowScreen(b, ShowParameters(5, 12, -7, false, ShowMode::Replace, 0)));
    // Without transitions the whole exchange happens inside the call. Controls go off when a
    // transition begins in either direction and once more when an outward one ends; they come on
    // at the end of an inward one.
    EXPECT_EQ(Take(),
              (Journal{"ev.Request(S2,S1,0,show)", "S1.Begin(out)", "S1.Controls(off)", "ev.Begin(S1,out)",
                       "S1.Controls(off)", "S1.End(out)", "ev.End(S1,out)", "S1.Deactivate", "S1.Close",
                       "S2.Begin(in)", "S2.Controls(off)", "ev.Begin(S2,in)", "S2.Controls(on)", "S2.End(in)",
                       "ev.End(S2,in)", "S2.Activate"}));
    EXPECT_EQ(Stack(5), (Screens{b}));
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    ASSERT_NE(manager->GetTypeOfLastScreenClosed(5), nullptr);
    EXPECT_EQ(*manager->GetTypeOfLastScreenClosed(5), typeid(S1));
    EXPECT_EQ(b->transform()->position(), Engine::Vector3(12, -7, 0));
    for (const auto& canvas : b->View()->GetCanvasList())
        EXPECT_EQ(canvas->sortingOrder(), 5) << "every canvas takes the channel as its sort order";
    EXPECT_FALSE(manager->IsInTransitionOrLoadingState());
}

TEST_F(ChannelTest, ATimedPushRunsBothTransitionsOnOneClockThatStartsOnTheThirdAdvance) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    Show(a, 5);
    Take();
    auto in = std::make_shared<RecordingTransition>();
    auto out = std::make_shared<RecordingTransition>();
    ASSERT_TRUE(manager->ShowScreen(b, ShowParameters(5, 0, 0, false, ShowMode::Push, 1.0f, in, out)));
    // Both screens begin before any time passes, and the incoming one is activated here, not at
    // the end, so that it can be seen while it moves in. S1 has no Deactivate entry yet for the
    // same reason.
    EXPECT_EQ(Take(),
              (Journal{"ev.Request(S2,S1,1,show)", "S1.Begin(out)", "S1.Controls(off)", "ev.Begin(S1,out)",
                       "S2.Begin(in)", "S2.Controls(off)", "ev.Begin(S2,in)", "S2.Activate"}));
    EXPECT_EQ(in->Controller(), b);
    EXPECT_TRUE(in->IsTransitionIn());
    EXPECT_EQ(out->Controller(), a);
    EXPECT_FALSE(out->IsTransitionIn());
    EXPECT_EQ(Stack(5), (Screens{a, b})) << "the incoming screen is pushed at once";

    // A frame is 0.25 s and the first two advances add no time, so a 1 s transition takes six
    // frames: five busy ones here and the closing one below.
    for (int frame = 1; frame <= 5; ++frame) {
        Frame();
        EXPECT_TRUE(manager->IsInTransitionOrLoadingState()) << "frame " << frame;
        EXPECT_TRUE(manager->IsBusyScreenChannel(5));
        EXPECT_FALSE(manager->CloseScreen(5)) << "no close while the channel is busy";
    }
    EXPECT_TRUE(a->gameObject()->activeSelf()) << "the covered screen stays visible while it goes out";
    // Switched on just before the last frame, whose journal then also holds the progress events;
    // the Take that follows clears out the earlier entries.
    recordProgress = true;
    Take();
    Frame();
    // Each step is a pair of progress and whether it is the final one. The outgoing transition
    // gets 1 minus the incoming progress, and both receive their final step in the same frame.
    EXPECT_EQ(in->steps,
              (Steps{{0, false}, {0, false}, {0.25f, false}, {0.5f, false}, {0.75f, false}, {1, true}}));
    EXPECT_EQ(out->steps,
              (Steps{{1, false}, {1, false}, {0.75f, false}, {0.5f, false}, {0.25f, false}, {0, true}}));
    // The outgoing screen is hidden and finished before the incoming one gets its controls, so at
    // no point in this frame do both accept input.
    EXPECT_EQ(Take(), (Journal{"S1.Deactivate", "ev.Progress(S1,out,0)", "S1.Controls(off)", "S1.End(out)",
                               "ev.End(S1,out)", "ev.Progress(S2,in,1)", "S2.Controls(on)", "S2.End(in)",
                               "ev.End(S2,in)"}));
    EXPECT_FALSE(manager->IsInTransitionOrLoadingState());
    EXPECT_FALSE(manager->IsBusyScreenChannel(5));
    EXPECT_EQ(Stack(5), (Screens{a, b}));
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
}

TEST_F(ChannelTest, AZeroDurationTransitionEndsOnItsFirstAdvance) {
    S1* a = Load<S1>();
    auto in = std::make_shared<RecordingTransition>();
    manager->ShowScreen(a, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.0f, in));
    // A transition object keeps the channel busy until the next frame even with zero duration,
    // unlike a show without one, which is over when the call returns. The single step goes
    // straight to 1.
    EXPECT_TRUE(manager->IsBusyScreenChannel(5));
    Frame();
    EXPECT_EQ(in->steps, (Steps{{1, true}}));
    EXPECT_FALSE(manager->IsBusyScreenChannel(5));
}

TEST_F(ChannelTest, TimedShowsApplyTheirModeWhenTheTransitionsEnd) {
    struct Case {
        ShowMode mode;
        int expectedStack;  // 0: [A, C], 1: [C], 2: [A, B, C]
        Journal closed;
    };
    // Replace closes the covered screen S2 and leaves S1, ReplaceAll closes both from the bottom
    // up, and Push closes neither.
    for (const Case& c :
         {Case{ShowMode::Replace, 0, {"S2.Close"}}, Case{ShowMode::ReplaceAll, 1, {"S1.Close", "S2.Close"}},
          Case{ShowMode::Push, 2, {}}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A channel of its own for each mode, so no case inherits a stack or a last closed type.
        const int channel = 20 + static_cast<int>(c.mode);
        S1* a = Load<S1>();
        S2* b = Load<S2>();
        S3* incoming = Load<S3>();
        Show(a, channel);
        Show(b, channel);
        Take();
        manager->ShowScreen(incoming, ShowParameters(channel, 0, 0, false, c.mode, 0.5f,
                                                     std::make_shared<RecordingTransition>(),
                                                     std::make_shared<RecordingTransition>()));
        EXPECT_EQ(Stack(channel), (Screens{a, b, incoming}))
            << "nothing leaves the stack before the transitions end";
        // 0.5 s take four frames: two at the start value, one halfway and one at the end.
        for (int i = 0; i < 4; ++i)
            Frame();
        ASSERT_FALSE(manager->IsBusyScreenChannel(channel));
        const Screens expected[] = {{a, incoming}, {incoming}, {a, b, incoming}};
        EXPECT_EQ(Stack(channel), expected[c.expectedStack]);
        EXPECT_EQ(Closes(Take()), c.closed);
        // Takes the screens off this channel, since the next case shows the same types on another
        // one.
        manager->CloseAllScreens(channel, false);
        Frame();
    }
}

TEST_F(ChannelTest, ACloseReversesTheEntranceAndBringsTheCoveredScreenBackWithTheTransitionThatHidIt) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    Show(a, 5);
    auto in = std::make_shared<RecordingTransition>();
    auto out = std::make_shared<RecordingTransition>();
    manager->ShowScreen(b, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, in, out));
    for (int i = 0; i < 4; ++i)
        Frame();
    in->steps.clear();
    out->steps.clear();
    Take();

    ASSERT_TRUE(manager->CloseScreen(5));
    ASSERT_NE(manager->GetTypeOfLastScreenClosed(5), nullptr);
    EXPECT_EQ(*manager->GetTypeOfLastScreenClosed(5), typeid(S2)) << "recorded from the moment of the call";
    EXPECT_EQ(Stack(5), (Screens{a}));
    // On a close the leaving screen begins first and the request event follows, whereas a show
    // sends its request before anything else. The request names the uncovered screen as the
    // incoming one and carries the entrance's 0.5 s.
    EXPECT_EQ(Take(),
              (Journal{"S2.Begin(out)", "S2.Controls(off)", "ev.Begin(S2,out)", "ev.Request(S1,S2,0.5,close)",
                       "S1.Begin(in)", "S1.Controls(off)", "ev.Begin(S1,in)", "S1.Activate"}));
    EXPECT_EQ(in->Controller(), b);
    EXPECT_FALSE(in->IsTransitionIn()) << "the entrance, played backwards";
    EXPECT_EQ(out->Controller(), a);
    EXPECT_TRUE(out->IsTransitionIn());
    for (int i = 0; i < 4; ++i)
        Frame();
    // The two objects have swapped roles: the entrance now runs from 1 down to 0 for the leaving
    // screen, and the former exit runs from 0 up to 1 for the returning one.
    EXPECT_EQ(in->steps, (Steps{{1, false}, {1, false}, {0.5f, false}, {0, true}}));
    EXPECT_EQ(out->steps, (Steps{{0, false}, {0, false}, {0.5f, false}, {1, true}}));
    EXPECT_EQ(Closes(Take()), (Journal{"S2.Close"}));
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());

    // An override replaces the entrance and its duration; the covered screen still comes back with its own.
    auto entrance = std::make_shared<RecordingTransition>();
    auto cover = std::make_shared<RecordingTransition>();
    manager->ShowScreen(b, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, entrance, cover));
    for (int i = 0; i < 4; ++i)
        Frame();
    auto exit = std::make_shared<RecordingTransition>();
    cover->steps.clear();
    ASSERT_TRUE(manager->CloseScreen(5, exit, 0.25f));
    // 0.25 s is a single frame of time, so three frames are enough: two at the start value and one
    // at the end.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(exit->steps, (Steps{{1, false}, {1, false}, {0, true}}));
    // The returning screen keeps its own transition but shares the override's clock: it is done in
    // three steps instead of the four that 0.5 s would take.
    EXPECT_EQ(cover->steps, (Steps{{0, false}, {0, false}, {1, true}}));
    EXPECT_EQ(entrance->begins, 1);
}

TEST_F(ChannelTest, ClosingTheLastScreenOfAChannelLeavesItEmpty) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    EXPECT_FALSE(manager->CloseScreen(5)) << "a channel that does not exist";
    Show(a, 5);
    Take();
    ASSERT_TRUE(manager->CloseScreen(5));
    const Journal journalled = Take();
    // With nothing left beneath, the request still goes out, with null as the incoming screen, and
    // comes after all of S1's own entries.
    EXPECT_EQ(journalled.back(), "ev.Request(null,S1,0,close)");
    EXPECT_TRUE(Stack(5).empty());
    EXPECT_FALSE(manager->CloseScreen(5));
    EXPECT_FALSE(manager->CloseScreen(b)) << "a screen on no channel";
    EXPECT_EQ(manager->GetScreenChannel(b), -1);
}

TEST_F(ChannelTest, ClosingByScreenClosesTheTopOfItsChannel) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    Show(a, 5);
    Show(b, 5);
    EXPECT_EQ(manager->GetScreenChannel(a), 5);
    // The argument serves to find the channel. Passing the covered screen a therefore closes b and
    // brings a back; it does not pull a out from under b.
    ASSERT_TRUE(manager->CloseScreen(a));
    EXPECT_EQ(Stack(5), (Screens{a}));
    EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(ChannelTest, ShowingTheTopOfAChannelAgainChangesNothing) {
    S1* a = Load<S1>();
    manager->ShowScreen(a, ShowParameters(5, 10, 20, false, ShowMode::Replace, 0));
    Take();
    // Reports success but ignores the new parameters: the position stays at (10, 20), the
    // transition is not started and no event is sent.
    EXPECT_TRUE(manager->ShowScreen(a, ShowParameters(5, 99, 99, false, ShowMode::Replace, 0.5f,
                                                      std::make_shared<RecordingTransition>())));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(manager->GetInitialScreenPosition(a), Engine::Vector3(10, 20, 0));
    EXPECT_FALSE(manager->IsBusyScreenChannel(5));
}

TEST_F(ChannelTest, ShowsOnABusyChannelWaitInItsQueueAndStartOnePerIdleFrame) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    S3* c = Load<S3>();
    S4* d = Load<S4>();
    Show(a, 5);
    manager->ShowScreen(
        b, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, std::make_shared<RecordingTransition>()));
    // A queued show also returns true, so the result does not tell the caller whether the screen
    // is on the stack yet.
    EXPECT_TRUE(Show(c, 5));
    EXPECT_TRUE(Show(d, 5));
    EXPECT_EQ(manager->GetQueuedShowCount(5), 2u);
    EXPECT_EQ(Stack(5), (Screens{a, b}));
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Stack(5), (Screens{a, b}));
    Frame();  // the transition ends; the oldest queued show starts in the same frame
    EXPECT_EQ(Stack(5), (Screens{a, b, c}));
    EXPECT_TRUE(manager->IsInTransitionOrLoadingState()) << "a show is still queued";
    // Neither queued show has a transition, yet they do not start together: c took the frame in
    // which the channel became idle and d has to wait for the next.
    Frame();
    EXPECT_EQ(Stack(5), (Screens{a, b, c, d}));
    EXPECT_FALSE(manager->IsInTransitionOrLoadingState());

    // A queued show with a timed transition holds back the one after it until that transition ends.
    S5* e = Load<S5>();
    S6* f = Load<S6>();
    // The channel is idle and a is not on top, so this one starts at once; the shows of e and f
    // after it are queued.
    manager->ShowScreen(
        a, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, std::make_shared<RecordingTransition>()));
    manager->ShowScreen(
        e, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, std::make_shared<RecordingTransition>()));
    Show(f, 5);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(Stack(5).back(), e) << "e starts in the frame a's transition ends";
    // e needs four frames of its own, counted from the one after it started, so f is still waiting
    // after three.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Stack(5).back(), e);
    Frame();
    EXPECT_EQ(Stack(5).back(), f);
}

TEST_F(ChannelTest, AQueuedOrDeferredShowOfTheChannelsTopDoesNothing) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    S3* c = Load<S3>();
    Show(a, 5);
    manager->ShowScreen(
        b, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, std::make_shared<RecordingTransition>()));
    Show(c, 5, ShowMode::Replace);
    Show(c, 5, ShowMode::Replace);  // not the top yet, so queued too
    EXPECT_EQ(manager->GetQueuedShowCount(5), 2u);
    // On the fourth frame b's transition ends and the first queued Replace runs, putting c in b's
    // place. The second stays in the queue for the next frame.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(Stack(5), (Screens{a, c}));
    Take();
    Frame();  // the second queued show finds c on top
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Stack(5), (Screens{a, c}));
    EXPECT_EQ(manager->GetQueuedShowCount(5), 0u);

    // Deferred until every load is done, while it is already the top.
    manager->LoadAsyncOrGetScreen<S4>();
    EXPECT_TRUE(manager->ShowScreen(c, ShowParameters(5, 0, 0, true, ShowMode::Replace, 0)));
    // The check for the top screen is made when a deferred show runs, not when it is asked for, so
    // it counts as pending until then.
    EXPECT_TRUE(manager->HasPendingShowScreen(c));
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Journal{"ev.LoadRequest(S4)", "S4.Loaded", "ev.LoadFinish(S4)"}));
    EXPECT_EQ(Stack(5), (Screens{a, c}));
    EXPECT_TRUE(c->gameObject()->activeSelf());
}

TEST_F(ChannelTest, PopupsStackOnChannelsFromTenThousandAndCloseFromTheTop) {
    S3* first = Load<S3>();
    S4* second = Load<S4>();
    ASSERT_TRUE(manager->ShowScreenPopup(first, ShowParametersPopup()));
    ASSERT_TRUE(manager->ShowScreenPopup(second, ShowParametersPopup(0, 0, 0)));
    EXPECT_EQ(manager->GetPopupChannels(), (std::vector<int>{10000, 10001}));
    EXPECT_EQ(Stack(ScreenManager::kFirstPopupChannel), (Screens{first}));
    EXPECT_EQ(Stack(10001), (Screens{second}));
    EXPECT_EQ(second->View()->GetCanvasList().front()->sortingOrder(), 10001);

    ASSERT_TRUE(manager->CloseScreenPopup());
    EXPECT_TRUE(Stack(10001).empty());
    EXPECT_FALSE(second->gameObject()->activeSelf());
    // Each popup has a channel to itself, so opening or closing one leaves the popup below it
    // active.
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(manager->GetPopupChannels(), (std::vector<int>{10000}));

    // A popup whose channel is busy cannot be closed yet; both stay on the popup stack.
    ASSERT_TRUE(manager->ShowScreenPopup(
        second, ShowParametersPopup(0, 0, 0.5f, std::make_shared<RecordingTransition>())));
    // Failure must leave the popup stack as it was; if the entry were dropped here, the two closes
    // further down would not both find a popup.
    EXPECT_FALSE(manager->CloseScreenPopup());
    EXPECT_EQ(manager->GetPopupChannels(), (std::vector<int>{10000, 10001}));
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_TRUE(manager->CloseScreenPopup());
    EXPECT_TRUE(manager->CloseScreenPopup());
    EXPECT_TRUE(manager->GetPopupChannels().empty());
    EXPECT_FALSE(manager->CloseScreenPopup());
}

TEST_F(ChannelTest, ClosingAllScreensOfAChannelTakesTheVisibleOneOutWithItsEntranceAndTheHiddenOnesAtOnce) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    Show(a, 5);
    auto entrance = std::make_shared<RecordingTransition>();
    manager->ShowScreen(b, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, entrance));
    for (int i = 0; i < 4; ++i)
        Frame();
    Take();
    // Nothing to close counts as success here, while CloseScreen returns false for a missing
    // channel.
    EXPECT_TRUE(manager->CloseAllScreens(7)) << "a channel that does not exist";
    ASSERT_TRUE(manager->CloseAllScreens(5));
    // The stack is emptied at once although b is still on its way out. Its Close entry comes four
    // frames later, when the reversed 0.5 s entrance has ended.
    EXPECT_TRUE(Stack(5).empty());
    const Journal journalled = Take();
    EXPECT_EQ(journalled.front(), "ev.Request(null,S2,0.5,close)");
    EXPECT_EQ(Closes(journalled), (Journal{"S1.Close"})) << "the hidden screen at once";
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(Closes(Take()), (Journal{"S2.Close"}));
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

}  // namespace
}  // namespace ScreenTest
