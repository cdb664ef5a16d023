/*
 * Keeps the process-wide application and screen state behind static accessors. Both classes read
 * and write one plain struct, which is why a single assignment resets them together. The quit
 * request lives apart in an atomic, so other threads can set or poll it without touching that
 * struct.
 */
#include "engine/platform/Application.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#ifndef DRIFT_VERSION
// Used only when the build defines no version itself; the product name below works the same way.
#define DRIFT_VERSION "0"
#endif
#ifndef DRIFT_PRODUCT_NAME
#define DRIFT_PRODUCT_NAME "Drift"
#endif

namespace Engine {
namespace {

constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;
constexpr float kDefaultDpi = 160.0f;

struct AppState {
    bool focused = true;
    bool paused = false;
    ThreadPriority loadingPriority = ThreadPriority::BelowNormal;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    float dpi = kDefaultDpi;
};

AppState g_app;
std::atomic<bool> g_quit{false};

}  // namespace

Event<bool> Application::focusChanged;
Event<bool> Application::pauseChanged;

std::string_view Application::version() {
    return DRIFT_VERSION;
}
std::string_view Application::productName() {
    return DRIFT_PRODUCT_NAME;
}

void Application::RaiseFocus(bool hasFocus) {
    // Stored before the event is raised, so a handler that asks isFocused() already gets the new
    // value. RaisePause keeps the same order.
    g_app.focused = hasFocus;
    focusChanged.Raise(hasFocus);
}

void Application::RaisePause(bool paused) {
    g_app.paused = paused;
    pauseChanged.Raise(paused);
}

bool Application::isFocused() {
    return g_app.focused;
}
bool Application::isPaused() {
    return g_app.paused;
}

ThreadPriority Application::backgroundLoadingPriority() {
    return g_app.loadingPriority;
}
void Application::SetBackgroundLoadingPriority(ThreadPriority priority) {
    g_app.loadingPriority = priority;
}

void Application::Quit() {
    g_quit.store(true);
}
bool Application::quitRequested() {
    return g_quit.load();
}

void Application::ResetForTests() {
    g_app = AppState{};
    g_quit.store(false);
}

int Screen::width() {
    return g_app.width;
}
int Screen::height() {
    return g_app.height;
}

void Screen::SetSize(int width, int height) {
    // Negative sizes become 0: SetSize(-5, 720) leaves 0 x 720.
    g_app.width = std::max(width, 0);
    g_app.height = std::max(height, 0);
}

ScreenOrientation Screen::orientation() {
    return g_app.orientation;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    g_app.orientation = orientation;
}

float Screen::dpi() {
    return g_app.dpi;
}
// 0 stands for "unknown", as devices report it; a negative or NaN value is not a density.
void Screen::SetDpi(float dpi) {
    // NaN fails the comparison, but positive infinity passes it and needs the isfinite test.
    g_app.dpi = dpi >= 0.0f && std::isfinite(dpi) ? dpi : 0.0f;
}

}  // namespace Engine
