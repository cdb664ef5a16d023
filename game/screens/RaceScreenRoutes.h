#pragma once

#include <functional>

namespace Engine {
class World;
}

namespace Game::Screens {

// Where the race screens go when they leave a race: after the finish outro (the result screen, with the 3D
// menu background behind and the menu header above) and on the pause menu's exit (the main menu). Those
// screens are shown by whoever owns them: until a route is set, both routes close the race screens (channels
// 5 and 10) and show nothing else. One per world (a world service).
class RaceScreenRoutes {
  public:
    using Route = std::function<void()>;

    explicit RaceScreenRoutes(Engine::World& /*world*/) {}

    // The current world's routes (made on first use); null without a world.
    static RaceScreenRoutes* Get();

    void SetAfterRace(Route route) { afterRace_ = std::move(route); }
    void SetExitToMenu(Route route) { exitToMenu_ = std::move(route); }

    // The race has ended (EndRace ran): the result of the race is the race manager's user result.
    void ShowAfterRace();
    // The user left the race from the pause menu.
    void ShowExitToMenu();

  private:
    static void CloseRaceScreens();

    Route afterRace_;
    Route exitToMenu_;
};

}  // namespace Game::Screens
