#include <gtest/gtest.h>

#include <SDL.h>

namespace {

// Keeps SDL's video subsystem up for the whole test run, so each test's window opens and closes against one
// display connection. Closing the last connection makes Mesa unload its driver, after which LeakSanitizer
// could no longer name the driver's own leftovers to suppress them by library (tests/lsan.supp).
class VideoSubsystemHold : public ::testing::Environment {
  public:
    void SetUp() override { held_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    void TearDown() override {
        // Left up on purpose: the process ends next, and quitting here would unload the driver first.
    }

  private:
    bool held_ = false;
};

[[maybe_unused]] ::testing::Environment* const kHold =
    ::testing::AddGlobalTestEnvironment(new VideoSubsystemHold);

}  // namespace
