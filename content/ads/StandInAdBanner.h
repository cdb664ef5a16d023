#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Game::Content {

class StandInAdNetwork;

// The stand-in banner: a strip across the bottom of the screen, above every screen, with the game's name.
// Clicking it reports a click.
class StandInAdBanner : public Engine::Behaviour {
  public:
    static constexpr std::string_view kObjectName = "StandInAdBanner";
    // The strip's height in reference-screen units.
    static constexpr float kHeight = 90.0f;

    // Builds the strip on its own root object and reports it shown with its size in pixels.
    static StandInAdBanner* Show(std::shared_ptr<StandInAdNetwork> network, std::string zone);

    const std::string& Zone() const { return zone_; }
    Engine::Button* Strip() const { return strip_.get(); }
    Engine::Text* Label() const { return label_.get(); }

  private:
    std::shared_ptr<StandInAdNetwork> network_;
    std::string zone_;
    Engine::Ref<Engine::Button> strip_;
    Engine::Ref<Engine::Text> label_;
};

}  // namespace Game::Content
