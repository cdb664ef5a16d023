/*
 * Builds the banner's object tree in code and connects it to the ad network. Show fills in the
 * network and zone first, since both the click handler and the closing shown report read them from
 * the component. Nothing here runs per frame; later activity comes from the strip's button.
 */
#include "content/ads/StandInAdBanner.h"

#include <cmath>
#include <utility>

#include "content/ads/StandInAdNetwork.h"
#include "content/ads/StandInAdOverlay.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Game::Content {

StandInAdBanner* StandInAdBanner::Show(std::shared_ptr<StandInAdNetwork> network, std::string zone) {
    Engine::GameObject* root =
        AdOverlay::MakeCanvas(std::string(kObjectName), AdOverlay::kBannerSortingOrder);
    auto* banner = root->AddComponent<StandInAdBanner>();
    banner->network_ = std::move(network);
    banner->zone_ = std::move(zone);

    // Anchors from {0, 0} to {1, 0} with no extra width stretch the strip along the bottom edge;
    // the bottom pivot makes its height grow upwards from there.
    Engine::RectTransform* strip =
        AdOverlay::MakeRect("Strip", root->transform(), {0, 0}, {1, 0}, {0, kHeight});
    strip->SetPivot({0.5f, 0.0f});
    strip->gameObject()->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.98f, 0.62f, 0.10f, 1.0f));
    banner->strip_ = strip->gameObject()->AddComponent<Engine::Button>();
    banner->strip_->onClick.Add(
        [banner] { banner->network_->Clicked(StandInAdNetwork::kBanner, banner->zone_); });
    banner->label_ =
        AdOverlay::MakeText("Label", strip, std::string(Engine::Application::productName()) + " - Ad", 40,
                            {0.5f, 0.5f}, {1200, kHeight}, Engine::Color(0.06f, 0.09f, 0.14f, 1.0f));

    Engine::Vector3 corners[4];
    strip->GetWorldCorners(corners);
    // Opposite corners give the laid-out size, rounded to whole numbers: a 90-unit strip drawn at
    // half scale reports 45.
    banner->network_->Shown(StandInAdNetwork::kBanner, banner->zone_,
                            static_cast<int>(std::lround(corners[2].x - corners[0].x)),
                            static_cast<int>(std::lround(corners[2].y - corners[0].y)));
    return banner;
}

}  // namespace Game::Content
