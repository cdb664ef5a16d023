#include "content/race/RaceFinger.h"

#include "game/race/CarAI.h"
#include "game/race/RaceManager.h"

namespace Game::Content {

RaceFinger::RaceFinger() = default;
RaceFinger::~RaceFinger() = default;

void RaceFinger::Arm(const Documents::CarAIParameters& skill) {
    Detach();
    skill_ = skill;
    tapsPlanned_ = 0;
    missesPlanned_ = 0;
    RaceManager* race = RaceManager::Instance();
    if (race == nullptr) return;
    // Before the decider: the finger's handlers must hear each event first.
    race->OnHoverNitroToken.AddOnce(this, &RaceFinger::OnHoverNitroToken);
    race->OnHoverDriftZone.AddOnce(this, &RaceFinger::OnHoverDriftZone);
    race->OnBeginRace.AddOnce(this, &RaceFinger::OnBeginRace);
    attached_ = true;
    decider_ = std::make_unique<AI::CarAI>(0, skill_, 0);
    decider_->OnTouch.Add(this, &RaceFinger::OnDecision);
}

void RaceFinger::Disarm() {
    Detach();
    wantDown_ = false;
}

void RaceFinger::OnDestroy() {
    Detach();
}

void RaceFinger::Detach() {
    decider_.reset();
    RaceManager* race = RaceManager::Instance();
    if (!attached_ || race == nullptr) return;
    race->OnHoverNitroToken.Remove(this, &RaceFinger::OnHoverNitroToken);
    race->OnHoverDriftZone.Remove(this, &RaceFinger::OnHoverDriftZone);
    race->OnBeginRace.Remove(this, &RaceFinger::OnBeginRace);
    attached_ = false;
}

void RaceFinger::OnBeginRace() {
    wantDown_ = false;
    missedToken_ = -1;
    hover_ = Hover::None;
}

void RaceFinger::OnHoverNitroToken(int playerIndex, bool /*isUser*/, int tokenIndex, int /*tokenTotal*/,
                                   bool isStart, bool /*isContinue*/, bool isFinish,
                                   bool /*firstHalfPassed*/) {
    if (playerIndex != 0) return;
    hover_ = Hover::Token;
    hoverToken_ = tokenIndex;
    if (isStart && missedToken_ != -1 && tokenIndex != missedToken_) missedToken_ = -1;  // passed untouched
    if (isFinish && tokenIndex == missedToken_) {
        // Too late: the token has passed, the tap lands behind it.
        missedToken_ = -1;
        if (RaceManager* race = RaceManager::Instance()) race->OnTouchPanelEvent(true);
    }
}

void RaceFinger::OnHoverDriftZone(int playerIndex, bool /*isUser*/, float /*t*/, int /*driftZoneIndex*/,
                                  int /*driftZoneTotal*/, bool /*isStart*/, bool /*isContinue*/,
                                  bool /*isFinish*/) {
    if (playerIndex == 0) hover_ = Hover::Zone;
}

void RaceFinger::OnDecision(int /*playerIndex*/, bool down, bool forceFail) {
    if (hover_ == Hover::Token) {
        if (forceFail) {
            missedToken_ = hoverToken_;
            ++missesPlanned_;
        } else {
            // In time: the tap is judged in the step the token came under the cursor.
            ++tapsPlanned_;
            if (RaceManager* race = RaceManager::Instance()) race->OnTouchPanelEvent(true);
        }
    } else if (hover_ == Hover::Zone) {
        wantDown_ = down;
    }
    hover_ = Hover::None;
}

void RaceFinger::FixedUpdate() {
    RaceManager* race = RaceManager::Instance();
    if (!attached_ || race == nullptr || race->Mode() != RaceManager::RaceMode::Race) return;
    const Race::PlayerState* user = race->Player(0);
    if (user == nullptr) return;
    // Holds reach the race between steps, so a drift begins with its press; a tap is let go at the next step
    // unless the finger means to hold.
    if (wantDown_ && !user->InputTouch) {
        race->OnTouchPanelEvent(true);
    } else if (!wantDown_ && user->InputTouch) {
        race->OnTouchPanelEvent(false);
    }
}

}  // namespace Game::Content
