#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <set>
#include <string>

namespace {

std::set<std::string> LoadedLibraries() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// Keeps SDL's video subsystem up for the whole test run, so each test's window opens and closes against one
// display connection, and closes it before the process ends: the GL driver's worker threads must be gone
// before LeakSanitizer stops the world at exit, or its tracer can crash on them. The libraries the tests
// loaded (the driver among them) stay mapped, so LeakSanitizer can still name the driver's leftovers and
// suppress them by library (tests/lsan.supp).
class VideoSubsystemHold : public ::testing::Environment {
  public:
    void SetUp() override {
        before_ = LoadedLibraries();
        held_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    void TearDown() override {
        for (const std::string& name : LoadedLibraries())
            if (before_.count(name) == 0) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

  private:
    std::set<std::string> before_;
    bool held_ = false;
};

[[maybe_unused]] ::testing::Environment* const kHold =
    ::testing::AddGlobalTestEnvironment(new VideoSubsystemHold);

}  // namespace
