/*
 * Checks the state that Application and Screen keep for the whole process: headless defaults,
 * focus and pause notifications, the limits on screen values and the quit flag. As that state is
 * static, the fixture resets it on both sides of each test, so a size or pause set in one does not
 * show in the next.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace Engine {
namespace {

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { Application::ResetForTests(); }
    void TearDown() override { Application::ResetForTests(); }
};

TEST_F(ApplicationTest, HeadlessDefaults) {
    EXPECT_EQ(Application::version(), DRIFT_VERSION);
    EXPECT_FALSE(Application::productName().empty());
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    // Pins the number behind the enumerator, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(Screen::orientation()), 3);
    EXPECT_EQ(Screen::dpi(), 160.0f);
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::isPaused());
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ApplicationTest, FocusAndPauseReachEveryHandlerWithTheNewState) {
    std::vector<std::string> seen;
    auto focus = Application::focusChanged.Add([&](bool f) {
        seen.push_back(std::string("focus ") + (f ? "on" : "off"));
        EXPECT_EQ(Application::isFocused(), f);  // the state is current inside the handler
    });
    auto pause = Application::pauseChanged.Add([&](bool p) {
        seen.push_back(std::string("pause ") + (p ? "on" : "off"));
        EXPECT_EQ(Application::isPaused(), p);
    });
    Application::RaisePause(true);
    Application::RaiseFocus(false);
    Application::RaiseFocus(true);
    Application::RaisePause(false);
    // The handlers write to the local seen, so they are removed by the handles Add returned before
    // it goes out of scope.
    Application::focusChanged.Remove(focus);
    Application::pauseChanged.Remove(pause);
    // With no handler left the state must still change, while seen stays at four entries.
    Application::RaisePause(true);

    EXPECT_EQ(seen, (std::vector<std::string>{"pause on", "focus off", "focus on", "pause off"}));
    EXPECT_TRUE(Application::isPaused());
}

TEST_F(ApplicationTest, ScreenIsSettableAndKeepsSaneValues) {
    Screen::SetSize(1280, 2400);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::SetDpi(480.0f);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 2400);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::dpi(), 480.0f);

    // A negative width becomes 0 instead of being stored.
    Screen::SetSize(-5, 10);
    EXPECT_EQ(Screen::width(), 0);
    // NaN compares false with everything, so a bare check for values below zero would let it
    // through.
    Screen::SetDpi(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Screen::dpi(), 0.0f);
    Screen::SetDpi(-1.0f);
    EXPECT_EQ(Screen::dpi(), 0.0f);
}

TEST_F(ApplicationTest, QuitAndNoOpServices) {
    Application::SetBackgroundLoadingPriority(ThreadPriority::Low);
    EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::Low);
    GC::Collect();
    // Only records the request: the process carries on, and the flag can be read afterwards.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
}  // namespace Engine
