/*
 * Turns the requests that the network hands out each frame into cards and banners, handled in the
 * order received. The two references it keeps let a later request replace or remove the banner an
 * earlier one put up.
 */
#include "content/ads/StandInAdPresenter.h"

#include "content/ads/StandInAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Game::Content {

void StandInAdPresenter::Update() {
    if (!network_) return;
    using Kind = StandInAdNetwork::Request::Kind;
    // The loop takes each request by non-const reference so that its zone can be moved out.
    for (StandInAdNetwork::Request& request : network_->Pump(Engine::Time::unscaledTimeAsDouble())) {
        switch (request.kind) {
            case Kind::FullScreen:
                card_ = StandInAdCard::Show(network_, request.type, std::move(request.zone),
                                            network_->NetworkTiming().countdown, closeWhenCountdownEnds_);
                break;
            case Kind::Banner:
                // A new banner request replaces the strip on screen.
                if (banner_) Engine::DestroyImmediate(banner_->gameObject());
                banner_ = StandInAdBanner::Show(network_, std::move(request.zone));
                break;
            case Kind::HideBanner:
                if (banner_) Engine::DestroyImmediate(banner_->gameObject());
                // Clears the reference after the object is destroyed, so Banner() returns null.
                banner_.reset();
                break;
        }
    }
}

}  // namespace Game::Content
