/*
 * Translates one SDL event at a time into engine calls. Route sends pointer input to the current
 * EventSystem through ScreenPoint, which turns window points into screen pixels, and sends keys to
 * Input, which needs no event system. Fingers first pass through a small slot table that gives
 * each a pointer id for as long as it is down. Window events update Screen or raise focus and
 * pause, and only a close or quit request makes Route return Close.
 */
#include "engine/backends/SdlInputRouter.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backends/SdlWindow.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

SdlInputRouter::SdlInputRouter(const SdlWindow& window) : window_(window) {}

void SdlInputRouter::UpdateScreen() const {
    int w = 0;
    int h = 0;
    window_.DrawableSize(w, h);
    // A size of zero leaves the last good one in Screen, so code that divides by it does not meet
    // a zero from here. An unknown dpi, reported as 0, is likewise not stored.
    if (w > 0 && h > 0) Screen::SetSize(w, h);
    if (const float dpi = window_.Dpi(); dpi > 0) Screen::SetDpi(dpi);
}

Vector2 SdlInputRouter::ScreenPoint(float x, float y) const {
    int pw = 0;
    int ph = 0;
    int dw = 0;
    int dh = 0;
    window_.PointSize(pw, ph);
    window_.DrawableSize(dw, dh);
    // Pixels per point, worked out per axis on each call, so a resize or a move to a denser
    // display needs no cached scale refreshed. A window without size falls back to 1 rather than
    // dividing by zero.
    const float sx = pw > 0 ? static_cast<float>(dw) / static_cast<float>(pw) : 1.0f;
    const float sy = ph > 0 ? static_cast<float>(dh) / static_cast<float>(ph) : 1.0f;
    // The half point aims at the pixel's centre, and subtracting from ph flips the axis. For a
    // window 600 points tall with 1200 pixels, y = 0 gives (600 - 0 - 0.5) * 2 = 1199, just under
    // the top edge.
    return {(x + 0.5f) * sx, (static_cast<float>(ph) - y - 0.5f) * sy};
}

KeyCode SdlInputRouter::KeyFor(std::int32_t key) {
    // SDL's letter codes are consecutive, and the offset carries over only while KeyCode lists A
    // to Z in the same unbroken order: SDLK_c is A + 2. The digits below rely on the same from
    // Alpha0.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a device's back button
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

// Finds the pointer id of a finger, which is its index in the two parallel vectors. Only a press
// may claim a slot; a finger that is already down keeps the id it has. The vectors grow to the
// largest number of fingers held at once and do not shrink.
int SdlInputRouter::FingerPointer(std::int64_t finger, bool press) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        // fingerDown_ alone tells whether a slot is held: a lifted finger's number stays behind in
        // fingers_, so both must be checked.
        if (fingerDown_[i] && fingers_[i] == finger) return static_cast<int>(i);
    }
    // A move or lift of a finger whose press was not seen gets no pointer, and Route drops the
    // event.
    if (!press) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingerDown_[i]) {
            fingers_[i] = finger;
            fingerDown_[i] = true;
            return static_cast<int>(i);
        }
    }
    fingers_.push_back(finger);
    fingerDown_.push_back(true);
    return static_cast<int>(fingers_.size() - 1);
}

// Frees the slot without erasing it, because erasing would shift the ids of fingers still down.
// With fingers on 0 and 1, lifting the first lets the next press take 0 while the other stays 1.
void SdlInputRouter::ReleaseFinger(std::int64_t finger) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingerDown_[i] && fingers_[i] == finger) fingerDown_[i] = false;
    }
}

SdlInputRouter::Outcome SdlInputRouter::Route(const SDL_Event& e) {
    // Looked up for each event and may be null; pointer input is then dropped, while window events
    // and keys still work.
    EventSystem* events = EventSystem::Current();
    switch (e.type) {
        case SDL_QUIT:
            return Outcome::Close;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != window_.id()) return Outcome::None;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return Outcome::Close;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreen();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Application::RaiseFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Application::RaiseFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag pairs the notifications: one pause when minimised, one resume on
                    // whichever of the restored, maximised or shown events comes first. A window
                    // shown for the first time raises no resume.
                    if (!minimized_) {
                        minimized_ = true;
                        Application::RaisePause(true);
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimized_) {
                        minimized_ = false;
                        Application::RaisePause(false);
                    }
                    break;
                default:
                    break;
            }
            return Outcome::None;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as fingers; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                events == nullptr)
                return Outcome::None;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                events->InjectPointerDown(
                    EventSystem::kMousePointerId,
                    ScreenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            } else {
                events->InjectPointerUp(
                    EventSystem::kMousePointerId,
                    ScreenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            return Outcome::None;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || events == nullptr) return Outcome::None;
            events->InjectPointerMove(
                EventSystem::kMousePointerId,
                ScreenPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return Outcome::None;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || events == nullptr) return Outcome::None;
            int x = 0;
            int y = 0;
            // The wheel's place is taken from SDL's current mouse state, in window points like the
            // button and motion events, so ScreenPoint fits it too.
            SDL_GetMouseState(&x, &y);
            // With a flipped ("natural") wheel SDL reports the opposite sign; undoing it gives the
            // event system one direction for both settings.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            events->InjectScroll(ScreenPoint(static_cast<float>(x), static_cast<float>(y)),
                                 Vector2(e.wheel.preciseX * flip, e.wheel.preciseY * flip));
            return Outcome::None;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (events == nullptr) return Outcome::None;
            int pw = 0;
            int ph = 0;
            window_.PointSize(pw, ph);
            // SDL gives touches as fractions of the window, so they are scaled to points first.
            // The half point taken off here cancels the one ScreenPoint adds, since a touch is
            // already an exact position: 0.25 of 800 points is 199.5 here and 200 again inside
            // ScreenPoint.
            const Vector2 at = ScreenPoint(e.tfinger.x * static_cast<float>(pw) - 0.5f,
                                           e.tfinger.y * static_cast<float>(ph) - 0.5f);
            const int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return Outcome::None;
            if (e.type == SDL_FINGERDOWN) {
                events->InjectPointerDown(id, at);
            } else if (e.type == SDL_FINGERMOTION) {
                events->InjectPointerMove(id, at);
            } else {
                events->InjectPointerUp(id, at);
                ReleaseFinger(e.tfinger.fingerId);
            }
            return Outcome::None;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key is dropped, so Input gets one press per physical press.
            if (e.key.repeat != 0) return Outcome::None;
            const KeyCode key = KeyFor(e.key.keysym.sym);
            if (key != KeyCode::None) Input::QueueKeyEvent(key, e.type == SDL_KEYDOWN);
            return Outcome::None;
        }
        default:
            return Outcome::None;
    }
}

}  // namespace Engine
