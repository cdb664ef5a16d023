/*
 * Boots a headless game world and runs races in it, giving results that print as text or JSON. The
 * session's constructor loads the boot scene and makes the finger; each run then goes through
 * Prepare, which sets up the race and waits for it to begin, Drive, which ticks until it ends, and
 * Close, which waits for its scene to unload. The world advances only through Tick, so each wait
 * is a loop of ticks with a limit. Problems in setup come back as a false or empty return with an
 * error text.
 */
#include "content/race/RaceRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "content/circuits/CircuitScenes.h"
#include "content/race/RaceContent.h"
#include "content/race/RaceFinger.h"
#include "content/race/RaceRunScreen.h"
#include "content/race/RaceSetup.h"
#include "content/scenes/BootScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "framework/ui/ScreenManager.h"
#include "game/data/CarClass.h"
#include "game/data/CarInstance.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/RaceManager.h"
#include "game/race/Sounds.h"

namespace Game::Content {

namespace {

using Documents::CarInstance;
using Documents::TournamentRace;

// Frames at the normal fixed step: one fixed step a frame, also in slow motion (both scale together).
constexpr float kFrame = 0.02f;
// Both limits amount to 12 seconds of game time (600 frames of 0.02), after which a load that
// never completes is reported or abandoned instead of hanging the run.
constexpr int kBootFrames = 600;
constexpr int kLoadFrames = 600;

// A number as written out: rounded to that many decimals, so that the text never depends on float noise.
double Rounded(float value, int decimals) {
    // Scales up, rounds to a whole number and scales back: 1.23456 with 3 decimals goes through
    // 1234.56 and 1235 to 1.235. Halves round away from zero.
    const double scale = std::pow(10.0, decimals);
    return std::round(static_cast<double>(value) * scale) / scale;
}

std::string Fixed(float value, int decimals) {
    // Even the largest float has 39 digits before the point, so with a sign and a few decimals it
    // fits the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

}  // namespace

RaceSession::RaceSession()
    : world_(std::make_unique<Engine::World>(std::make_unique<Engine::ManualRealClock>())) {
    // The scenes and templates must be registered before the load below, which finds the boot
    // scene by name.
    RegisterBootScene();
    RegisterCircuitScenes();
    RegisterRaceContent();
    auto boot = Engine::SceneManager::Get().LoadSceneAsync(kBootSceneName, Engine::LoadSceneMode::Additive);
    for (int i = 0; i < kBootFrames && !boot->isDone(); ++i)
        Tick();
    Tick();  // the managers' first frames
    // A failure here leaves booted_ false, and Ready then passes the stored text to every caller
    // that tries to prepare a race.
    if (!boot->isDone() || RaceManager::Instance() == nullptr ||
        Managers::DocumentManager::Instance() == nullptr) {
        bootError_ = "the boot scene did not come up";
        return;
    }
    Sounds::LoadData();
    finger_ = Engine::GameObject::Create("RaceFinger")->AddComponent<RaceFinger>();
    // Counts only the moments when the user's uber nitro switches on; its end and the opponent's
    // are ignored. The count belongs to the session, so Prepare has to clear it for each race.
    RaceManager::Instance()->OnUberNitroStateChange.Add([this](int playerIndex, bool, bool enabled) {
        if (playerIndex == 0 && enabled) ++uberCount_;
    });
    booted_ = true;
}

RaceSession::~RaceSession() = default;

bool RaceSession::Ready(std::string& error) const {
    if (!booted_) error = bootError_;
    return booted_;
}

void RaceSession::Tick() {
    world_->Tick(kFrame);
}

RaceRunScreen* RaceSession::Screen() const {
    return screen_.get();
}

RaceFinger* RaceSession::Finger() const {
    return finger_.get();
}

// Close runs after the result has been read, so the result is a plain copy that outlives the race
// and its scene.
std::optional<RaceRunResult> RaceSession::Run(const RaceRunOptions& options, std::string& error) {
    if (!Prepare(options, error)) return std::nullopt;
    RaceRunResult result = Drive();
    Close();
    return result;
}

bool RaceSession::Prepare(const RaceRunOptions& options, std::string& error) {
    if (!Ready(error)) return false;
    // Stored before the second Prepare is called, as that one keeps the options only when their
    // race id matches the record's.
    options_ = options;
    // Seeding comes before the setup and the scene load, so draws from this generator in either
    // already follow the seed.
    Engine::Random::InitState(options.Seed);
    render_ = options.Render;
    std::optional<RaceSetup> setup =
        RaceSetup::For(options.RaceId, options.CarClassId, options.Upgrades, options.Difficulty, error);
    if (!setup) return false;
    return Prepare(std::move(setup->Race), std::move(setup->UserCar),
                   Documents::CarAIParameters(options.UserTokenPercent, options.UserDriftPercent), error);
}
bool RaceSession::Prepare(std::shared_ptr<TournamentRace> current, std::shared_ptr<CarInstance> userCar,
                          const std::optional<Documents::CarAIParameters>& userSkill, std::string& error) {
    if (!Ready(error)) return false;
    RaceManager* race = RaceManager::Instance();
    // A copy of the pointer, because current is moved into the race manager below while the record
    // is still needed for the error texts.
    const std::shared_ptr<Documents::Race> record = current ? current->Race : nullptr;
    if (!record || !userCar) {
        error = "a race needs its record and the user's car";
        return false;
    }
    // A caller that comes straight here with a different race gets default options under the new
    // id, so Drive does not apply another race's time limit. With the same race id, the earlier
    // options stay in force.
    if (options_.RaceId != record->RaceId) options_ = RaceRunOptions{.RaceId = record->RaceId};
    race->SetCurrentRace(std::move(current));
    race->SetUserCarInstance(std::move(userCar));
    // No skill means that nobody plays the user's car by finger. Arming happens before the screen
    // loads, so the finger is already listening when the race begins.
    if (userSkill)
        finger_->Arm(*userSkill);
    else
        finger_->Disarm();
    uberCount_ = 0;

    auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
    screen_ = screens ? screens->LoadScreenAsync<RaceRunScreen>(false) : nullptr;
    if (screen_ == nullptr) {
        error = "the circuit screen " + record->Scene + " cannot be loaded";
        return false;
    }
    // Channel 5 is also the one that Close closes; the two numbers must stay the same.
    screens->ShowScreen(screen_.get(),
                        TessaroPlatform::UI::ShowParameters(5, 0.0f, 0.0f, true,
                                                            TessaroPlatform::UI::ShowMode::ReplaceAll, 0.0f));
    for (int i = 0; i < kLoadFrames && !screen_->Begun(); ++i)
        Tick();
    // Begun only says that the screen called BeginRace, so the mode is checked as well to make
    // sure the manager really entered the race.
    if (!screen_->Begun() || race->Mode() != RaceManager::RaceMode::Race) {
        error = "the race " + record->RaceId + " did not begin";
        return false;
    }
    if (!render_) {
        // The race's camera still moves as the game moves it; it only draws nothing.
        std::vector<Engine::Camera*> cameras;
        // The flag takes in cameras on inactive objects too, so one that is activated later in the
        // race does not start drawing.
        screen_->gameObject()->GetComponentsInChildren(cameras, true);
        for (Engine::Camera* camera : cameras)
            camera->SetEnabled(false);
    }
    return true;
}

RaceRunResult RaceSession::Drive() {
    RaceManager* race = RaceManager::Instance();
    const Race::CircuitBehaviour* circuit = race->Circuit();
    const bool loop = circuit != nullptr && circuit->IsLoop();
    // The track position at which one lap is complete: a start at 10 on a circuit of length 500
    // gives 510.
    const float lapEnd = circuit != nullptr ? circuit->TrackStartPos() + circuit->Length() : 0.0f;
    // Time and step count run on across the session's races, so both are noted here and only the
    // differences are reported.
    const float begin = Engine::Time::time();
    const int stepsBefore = screen_->Steps();
    bool lapEnded = false;
    while (screen_ && !screen_->Ended() && Engine::Time::time() - begin < options_.MaxGameSeconds) {
        Tick();
        const Race::PlayerState* user = race->Player(0);
        // A loop circuit is ended after one lap. The last check matters because the tick just run
        // may have ended the race itself, and EndRace must not then run a second time. Ending it
        // here also stops the loop.
        if (loop && user != nullptr && user->TrackPos >= lapEnd && !screen_->Ended()) {
            lapEnded = true;
            screen_->EndRace();
        }
    }

    // For a race cut off by the time limit, this reads the player's state while the race is still
    // on, before the late EndRace below.
    RaceRunResult result = RaceRunResult::Read(*race);
    result.RaceId = options_.RaceId;
    result.GameSeconds = Engine::Time::time() - begin;
    result.FixedSteps = screen_ ? screen_->Steps() - stepsBefore : 0;
    result.LapEnded = lapEnded;
    // Read cannot know the figures of the run itself, so the step count, game time, lap flag and
    // uber count are filled in here.
    result.UberCount = uberCount_;
    // A race stopped by the time limit is ended here, as its screen would have.
    if (screen_ && !screen_->Ended()) screen_->EndRace();
    return result;
}

void RaceSession::Close() {
    auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
    // The name is taken while the screen still exists, as it is needed in the wait below after the
    // screen has gone.
    const std::string scene = screen_ ? screen_->SceneName() : std::string();
    // A race closed before its outro is over ends as the pause menu's exit ends it.
    if (screen_ && !screen_->Ended()) screen_->EndRace();
    if (screens != nullptr && screen_) screens->CloseScreen(5);
    // Until the circuit's scene is gone: the next race may load the same scene, which a late unload by name
    // would take away under it.
    Engine::SceneManager& scenes = Engine::SceneManager::Get();
    // Waits for both the screen and its scene to go, but gives up after the frame limit.
    for (int i = 0; i < kLoadFrames && (screen_ || (!scene.empty() && scenes.GetSceneByName(scene).valid()));
         ++i)
        Tick();
    screen_.reset();
}

// Takes what the race manager holds at the moment of the call. Parts that are absent, such as the
// current race, the user's car or the player, leave their fields at the defaults.
RaceRunResult RaceRunResult::Read(RaceManager& race) {
    RaceRunResult result;
    const auto& current = race.CurrentRace();
    if (current && current->Race) {
        result.RaceId = current->Race->RaceId;
        result.Circuit = current->Race->Circuit;
    }
    result.OpponentClassId = current && current->OpponentCar ? current->OpponentCar->ClassId : std::string();
    if (const auto car = race.UserCarInstance()) result.CarClassId = car->CarClassId;
    if (const Race::PlayerState* user = race.Player(0)) {
        const Documents::RaceResult& r = user->Result;
        // The win, the final time and the income count only once the car has finished. Before that
        // the race reads as not won, with no income and the running timer as its time.
        result.Finished = user->RaceState == Race::RaceState::Finished;
        result.Won = result.Finished && r.Won;
        result.Seconds = result.Finished ? r.TotalSeconds : race.TimerRace();
        result.Income = result.Finished ? r.RaceIncome : 0;
        result.OpponentDistance = r.OpponentDistance;
        result.TokensCaught = r.NitroTokensSuccess;
        // The lane's own totals are preferred while it exists; the figures in the stored result
        // serve when there is no lane.
        result.TokensTotal = user->Pattern ? user->Pattern->TotalNitroTokens() : r.NitroTokensTotal;
        result.Fails = r.Fails;
        result.DriftPercent = user->Pattern ? user->Pattern->DriftLaneLengthSuccessPercent() : r.DriftPercent;
        result.MaxCombo = r.MaxCombo;
        result.SecondsInUber = r.SecondsInUberNitro;
    }
    return result;
}

std::string RaceRunResult::ToText() const {
    std::string text;
    // Pads each name to 20 columns so that the values line up: "race" gets 16 spaces. A name of 20
    // or more characters still gets one space.
    auto line = [&text](const std::string& name, const std::string& value) {
        text += name;
        text.append(name.size() < 20 ? 20 - name.size() : 1, ' ');
        text += value;
        text += '\n';
    };
    line("race", RaceId + " (" + Circuit + ")");
    line("car", CarClassId);
    line("opponent", OpponentClassId.empty() ? "none" : OpponentClassId);
    line("finished", Finished ? "yes" : (LapEnded ? "no (loop circuit: ended after one lap)" : "no"));
    line("won", Won ? "yes" : "no");
    line("time", Fixed(Seconds, 3) + " s");
    line("income", std::to_string(Income));
    // A negative distance prints as "none" only when there was no opponent either; with an
    // opponent the number is shown even if it is negative.
    line("opponent distance",
         OpponentDistance < 0.0f && OpponentClassId.empty() ? "none" : Fixed(OpponentDistance, 2) + " m");
    line("tokens caught", std::to_string(TokensCaught) + " of " + std::to_string(TokensTotal));
    line("failed presses", std::to_string(Fails));
    line("drift", Fixed(DriftPercent, 1) + " %");
    line("max combo", std::to_string(MaxCombo));
    line("uber nitro", std::to_string(UberCount) + " times, " + Fixed(SecondsInUber, 2) + " s");
    line("game time", Fixed(GameSeconds, 2) + " s, " + std::to_string(FixedSteps) + " fixed steps");
    return text;
}

// Uses the same decimals as ToText, so the two forms agree. Unlike the text, a missing opponent
// stays an empty string and the opponent distance is always a number.
std::string RaceRunResult::ToJson() const {
    Engine::JsonValue json = Engine::JsonValue::object();
    json["race"] = RaceId;
    json["circuit"] = Circuit;
    json["car"] = CarClassId;
    json["opponent"] = OpponentClassId;
    json["finished"] = Finished;
    json["lapEnded"] = LapEnded;
    json["won"] = Won;
    json["seconds"] = Rounded(Seconds, 3);
    json["income"] = Income;
    json["opponentDistance"] = Rounded(OpponentDistance, 2);
    json["tokensCaught"] = TokensCaught;
    json["tokensTotal"] = TokensTotal;
    json["fails"] = Fails;
    json["driftPercent"] = Rounded(DriftPercent, 1);
    json["maxCombo"] = MaxCombo;
    json["uberCount"] = UberCount;
    json["secondsInUber"] = Rounded(SecondsInUber, 2);
    json["gameSeconds"] = Rounded(GameSeconds, 2);
    json["fixedSteps"] = FixedSteps;
    return Engine::Json::Dump(json, true) + "\n";
}

}  // namespace Game::Content
