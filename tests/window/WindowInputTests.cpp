/*
 * Checks how hand-made SDL mouse, touch, key and window events end up in the UI, the key state,
 * the application's callbacks and the screen size. Each test queues events through Push or a
 * helper built on it, runs a frame so that the window takes them in, then compares the outcome.
 * The button made in SetUp leaves two traces: clicks counts its onClick calls, and journal lists
 * its recorded events in order. Both pile up over a whole test, so an entry left by an earlier
 * step has to be cleared before a test can look for its absence.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/UI.h"
#include "tests/engine/ui/UiTestUtil.h"
#include "tests/window/WindowTestSupport.h"

using namespace Engine;
using namespace Engine::WindowTest;

namespace {

// Events pushed into SDL's queue, as the window system would deliver them, reach the engine through the
// window's event routing in the next frame.
class WindowInputTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the code would go on to Frame with a null window.
        if (HasFatalFailure()) return;
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* root = GameObject::CreateWith<RectTransform>("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        // A 400 x 200 unit button at the centre: window points 380..579 across, 220..320 down.
        GameObject* go = GameObject::CreateWith<RectTransform>("Button", root->transform());
        static_cast<RectTransform*>(go->transform())->SetSizeDelta({400, 200});
        go->AddComponent<Image>();
        button = go->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        UiTest::Record(go, journal, "Button");
        Frame();  // the event system starts
    }

    // SDL_PushEvent copies the event into the queue, so passing the address of a parameter is
    // fine. It returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. A failed assertion leaves Push only; the calling test runs on.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union whose motion and button members are laid out differently, so the
        // position must be written through the member that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->window().id();
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window->window().id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        // SDL gives touch positions as fractions of the window, not pixels. Callers pass pixels: x
        // = 480 becomes 480 / 960 = 0.5.
        e.tfinger.x = x / static_cast<float>(kWidth);
        e.tfinger.y = y / static_cast<float>(kHeight);
        e.tfinger.pressure = 1;
        e.tfinger.windowID = window->window().id();
        Push(e);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->window().id();
        e.window.event = what;
        Push(e);
    }
    // Looks for an exact match anywhere in the journal, so it tells neither how often an entry
    // came nor in what order.
    bool Saw(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    Button* button = nullptr;
    int clicks = 0;
    std::vector<std::string> journal;
};

TEST_F(WindowInputTest, TheLeftMouseButtonPressesAndClicksAtTheWindowPosition) {
    Mouse(SDL_MOUSEBUTTONDOWN, 480, 270);
    Frame();
    EXPECT_TRUE(Saw("Button.Down"));
    EXPECT_EQ(clicks, 0);
    Mouse(SDL_MOUSEBUTTONUP, 482, 271);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Saw("Button.Click"));
    // Window point (480, 270) from the top left is the pixel centre (480.5, 270.5) from the bottom left.
    const PointerEventData* pointer = EventSystem::Current()->GetPointerData(EventSystem::kMousePointerId);
    ASSERT_NE(pointer, nullptr);
    // The pointer now holds the place of the release, not of the press: 482 + 0.5 = 482.5 across
    // and 541 - 271 - 0.5 = 269.5 up.
    EXPECT_FLOAT_EQ(pointer->position.x, 482.5f);
    EXPECT_FLOAT_EQ(pointer->position.y, kHeight - 271 - 0.5f);

    // Outside the button nothing is pressed; other buttons are not the pointer.
    journal.clear();
    // The journal had to be emptied first, as the Down of the earlier click would still be found.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = 480;
    right.button.y = 270;
    Push(right);
    Frame();
    EXPECT_FALSE(Saw("Button.Down"));
}

TEST_F(WindowInputTest, AMouseDragBeginsPastTheThresholdAndSwallowsTheClick) {
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 270);
    // 403 - 400 is 3 pixels of travel, so the press stays a possible click for now.
    Mouse(SDL_MOUSEMOTION, 403, 270);  // under the 5-pixel threshold of this half-size canvas
    Frame();
    EXPECT_FALSE(Saw("Button.BeginDrag"));
    // 30 pixels from the press, which starts the drag. The two motions share a frame yet are
    // expected as two Drag entries, so they must not be merged into one.
    Mouse(SDL_MOUSEMOTION, 430, 275);
    Mouse(SDL_MOUSEMOTION, 460, 280);
    Mouse(SDL_MOUSEBUTTONUP, 460, 280);
    Frame();
    const std::vector<std::string> expected{"Button.Down", "Button.InitDrag", "Button.BeginDrag",
                                            "Button.Drag", "Button.Drag",     "Button.Up",
                                            "Button.Drop", "Button.EndDrag"};
    std::vector<std::string> seen;
    for (const std::string& entry : journal) {
        // Hover and selection entries are left out, so the comparison fixes the order of the press
        // and drag entries alone. The release happens over the button itself, which is why it also
        // receives the Drop.
        if (entry != "Button.Enter" && entry != "Button.Exit" && entry != "Button.UpdateSelected" &&
            entry != "Button.Select" && entry != "Button.Deselect")
            seen.push_back(entry);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WindowInputTest, TouchFingersArePointersOfTheirOwn) {
    // A finger off the button is down while another one taps it.
    Finger(SDL_FINGERDOWN, 77, 50, 50);
    Finger(SDL_FINGERDOWN, 12, 500, 260);
    Frame();
    // The pointers are looked up as 0 and 1 although SDL's finger ids are 77 and 12, so the
    // engine's ids are not the SDL ones.
    EXPECT_NE(EventSystem::Current()->GetPointerData(0), nullptr);
    EXPECT_NE(EventSystem::Current()->GetPointerData(1), nullptr);
    Finger(SDL_FINGERUP, 12, 501, 261);
    Frame();
    EXPECT_EQ(clicks, 1);
    // SDL's mouse copy of a touch is not a second pointer.
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    copy.button.x = 480;
    copy.button.y = 270;
    // The tap above left a Down in the journal, which would hide whether the copied event adds
    // another.
    journal.clear();
    Push(copy);
    Frame();
    EXPECT_FALSE(Saw("Button.Down"));
}

TEST_F(WindowInputTest, KeysReachTheKeyState) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_SPACE;
    down.key.state = SDL_PRESSED;
    Push(down);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // A frame with no new key event: the pressed edge lasts for one frame, while the held state
    // stays until the release.
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // Copying the press keeps the key symbol, so the release is for the same key.
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    Push(up);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(SdlInputRouter::KeyFor(SDLK_q), KeyCode::Q);
    EXPECT_EQ(SdlInputRouter::KeyFor(SDLK_7), KeyCode::Alpha7);
    // A key without a mapping gives None.
    EXPECT_EQ(SdlInputRouter::KeyFor(SDLK_F5), KeyCode::None);
}

TEST_F(WindowInputTest, FocusAndMinimisingReachTheApplicationAndClosingEndsTheLoop) {
    std::vector<std::string> notes;
    // The callbacks write to the local notes by reference while the lists they join are static, so
    // both are removed by their handles before the test returns.
    const auto focus = Application::focusChanged.Add([&](bool f) { notes.push_back(f ? "focus" : "blur"); });
    const auto pause =
        Application::pauseChanged.Add([&](bool p) { notes.push_back(p ? "pause" : "resume"); });
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_TRUE(window->input().minimized());
    // A minimised window does not tick its world.
    const std::uint64_t frames = Time::frameCount();
    // The same frame length as Frame uses, but called directly, as no picture is needed here.
    window->RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Time::frameCount(), frames);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_EQ(notes, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(Application::isPaused());
    Application::focusChanged.Remove(focus);
    Application::pauseChanged.Remove(pause);

    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    // Frame discards the result of RunFrame, so the call is made directly to see the false that
    // ends a loop.
    EXPECT_FALSE(window->RunFrame(1.0f / 60.0f));
    EXPECT_TRUE(window->closeRequested());
}

TEST_F(WindowInputTest, TheWindowSizeIsTheScreenSize) {
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);
    SDL_SetWindowSize(window->window().handle(), 640, 360);
    // Pushed by hand so that the next frame finds a size event whatever the window system sends
    // for the hidden window.
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    const RgbaImage frame = Frame();
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    // The picture read back must have the new size too, not just the numbers Screen reports.
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 360);
}

}  // namespace
