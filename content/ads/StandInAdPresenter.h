#pragma once

#include <memory>
#include <string_view>

#include "content/ads/StandInAdBanner.h"
#include "content/ads/StandInAdCard.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game::Content {

class StandInAdNetwork;

// The stand-in ad network's main-thread side: every frame it pumps the network with the unscaled time and
// puts on the screen what the network asks for (a card, the banner strip, or the banner's removal).
class StandInAdPresenter : public Engine::Behaviour {
  public:
    static constexpr std::string_view kObjectName = "StandInAdNetwork";

    const std::shared_ptr<StandInAdNetwork>& Network() const { return network_; }
    void SetNetwork(std::shared_ptr<StandInAdNetwork> network) { network_ = std::move(network); }
    bool CloseWhenCountdownEnds() const { return closeWhenCountdownEnds_; }
    void SetCloseWhenCountdownEnds(bool value) { closeWhenCountdownEnds_ = value; }

    // What is on the screen now (null when nothing).
    StandInAdCard* Card() const { return card_.get(); }
    StandInAdBanner* Banner() const { return banner_.get(); }

  protected:
    void Update() override;

  private:
    std::shared_ptr<StandInAdNetwork> network_;
    bool closeWhenCountdownEnds_ = false;
    Engine::Ref<StandInAdCard> card_;
    Engine::Ref<StandInAdBanner> banner_;
};

}  // namespace Game::Content
