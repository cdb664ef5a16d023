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

// A full-screen stand-in ad: a card on a canvas above every screen with the game's name, what kind of ad it
// is and a countdown in whole seconds of unscaled time (so it runs while the game's time is stopped). When
// the countdown ends a rewarded video grants its reward and the close button appears; closing reports the
// close and takes the card away. Clicking the card itself reports a click.
class StandInAdCard : public Engine::Behaviour {
  public:
    static constexpr std::string_view kObjectName = "StandInAdCard";

    // Builds the card on its own root object and reports it shown with the screen's size.
    static StandInAdCard* Show(std::shared_ptr<StandInAdNetwork> network, int type, std::string zone,
                               float countdownSeconds, bool closeWhenCountdownEnds);

    int Type() const { return type_; }
    const std::string& Zone() const { return zone_; }
    float Remaining() const { return remaining_; }
    bool CountdownEnded() const { return ended_; }
    Engine::Text* Title() const { return title_.get(); }
    Engine::Text* Caption() const { return caption_.get(); }
    Engine::Text* Countdown() const { return countdown_.get(); }
    Engine::Button* Panel() const { return panel_.get(); }
    Engine::Button* CloseButton() const { return closeButton_.get(); }

    // Reports the close and destroys the card (once).
    void Close();

  protected:
    void Update() override;

  private:
    void RefreshCountdown();

    std::shared_ptr<StandInAdNetwork> network_;
    int type_ = 0;
    std::string zone_;
    float remaining_ = 0;
    bool closeWhenCountdownEnds_ = false;
    bool ended_ = false;
    bool closed_ = false;
    Engine::Ref<Engine::Text> title_;
    Engine::Ref<Engine::Text> caption_;
    Engine::Ref<Engine::Text> countdown_;
    Engine::Ref<Engine::Button> panel_;
    Engine::Ref<Engine::Button> closeButton_;
};

}  // namespace Game::Content
