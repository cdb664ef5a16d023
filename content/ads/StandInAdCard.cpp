/*
 * Builds a full-screen ad card and runs it from countdown to close. Show creates the widgets and
 * reports the ad shown, then Update counts down each frame until the end state is reached once.
 * From there either the close button or Update itself calls Close, which tells the network before
 * destroying the object.
 */
#include "content/ads/StandInAdCard.h"

#include <cmath>
#include <utility>

#include "content/ads/StandInAdNetwork.h"
#include "content/ads/StandInAdOverlay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Game::Content {

namespace {

constexpr Engine::Color kCardColor{0.06f, 0.09f, 0.14f, 1.0f};
constexpr Engine::Color kTextColor{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Engine::Color kAccentColor{0.98f, 0.62f, 0.10f, 1.0f};

}  // namespace

StandInAdCard* StandInAdCard::Show(std::shared_ptr<StandInAdNetwork> network, int type, std::string zone,
                                   float countdownSeconds, bool closeWhenCountdownEnds) {
    Engine::GameObject* root = AdOverlay::MakeCanvas(std::string(kObjectName), AdOverlay::kCardSortingOrder);
    auto* card = root->AddComponent<StandInAdCard>();
    card->network_ = std::move(network);
    card->type_ = type;
    card->zone_ = std::move(zone);
    // A negative countdown becomes zero, so the card ends on its first Update.
    card->remaining_ = std::max(0.0f, countdownSeconds);
    card->closeWhenCountdownEnds_ = closeWhenCountdownEnds;

    // The panel covers the screen, so nothing below can be pressed while the ad shows.
    Engine::RectTransform* panel = AdOverlay::MakeRect("Panel", root->transform(), {0, 0}, {1, 1}, {0, 0});
    panel->gameObject()->AddComponent<Engine::Image>()->SetColor(kCardColor);
    card->panel_ = panel->gameObject()->AddComponent<Engine::Button>();
    // Clicks on the panel count from the start, even while the countdown still runs.
    card->panel_->onClick.Add([card] { card->network_->Clicked(card->type_, card->zone_); });

    card->title_ = AdOverlay::MakeText("Title", panel, std::string(Engine::Application::productName()), 120,
                                       {0.5f, 0.62f}, {1600, 160}, kTextColor);
    const bool video = type == StandInAdNetwork::kRewardedVideo;
    card->caption_ = AdOverlay::MakeText(
        "Caption", panel, video ? "Rewarded video: watch to the end for your reward" : "Advertisement", 48,
        {0.5f, 0.48f}, {1600, 80}, kTextColor);
    card->countdown_ =
        AdOverlay::MakeText("Countdown", panel, "", 96, {0.5f, 0.32f}, {300, 120}, kAccentColor);

    // Anchored to the top right corner: with a centred pivot, 220 x 110 at (-150, -95) leaves a
    // margin of 40 units on both sides.
    Engine::RectTransform* close =
        AdOverlay::MakeRect("CloseButton", panel, {1, 1}, {1, 1}, {220, 110}, {-150, -95});
    close->gameObject()->AddComponent<Engine::Image>()->SetColor(kAccentColor);
    card->closeButton_ = close->gameObject()->AddComponent<Engine::Button>();
    card->closeButton_->onClick.Add([card] { card->Close(); });
    AdOverlay::MakeText("Label", close, "Close", 48, {0.5f, 0.5f}, {220, 110}, kCardColor);
    // Stays hidden until Update reaches the end of the countdown, so the player cannot leave
    // early.
    close->gameObject()->SetActive(false);

    // Fills the empty countdown text now, so the first number does not wait for an Update.
    card->RefreshCountdown();
    card->network_->Shown(type, card->zone_, Engine::Screen::width(), Engine::Screen::height());
    return card;
}

// Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1; once ended_ is set the text is blank.
void StandInAdCard::RefreshCountdown() {
    countdown_->SetText(ended_ ? std::string() : std::to_string(static_cast<int>(std::ceil(remaining_))));
}

void StandInAdCard::Update() {
    if (ended_) return;
    remaining_ = std::max(0.0f, remaining_ - Engine::Time::unscaledDeltaTime());
    if (remaining_ > 0.0f) {
        RefreshCountdown();
        return;
    }
    // Set before the refresh, which blanks the text because of it, and it makes later Updates
    // return early, so the reward is granted once.
    ended_ = true;
    RefreshCountdown();
    closeButton_->gameObject()->SetActive(true);
    // The reward must go out before the possible Close below, so the listener hears of it ahead of
    // the close.
    if (type_ == StandInAdNetwork::kRewardedVideo) network_->Rewarded(type_, zone_);
    if (closeWhenCountdownEnds_) Close();
}

// closed_ keeps a repeated call from reporting a second close, which would also queue another load
// in the network.
void StandInAdCard::Close() {
    if (closed_) return;
    closed_ = true;
    network_->Closed(type_, zone_);
    Engine::Destroy(gameObject());
}

}  // namespace Game::Content
