/*
 * Judges the car's passage over the laid sections, tells tokens and lane locks how far off the car
 * is, and handles the lane's materials, blinking and refilling. Each judgement step moves a scan
 * index forward through the sections, recolours the passed ones in a colour array kept here and
 * uploads that array to the mesh. The processed position it leaves behind drives the timed refill
 * in Update. Guides are told through windows that skip those at rest, so whatever changes guides
 * outside these updates has to reset the windows. The build must have filled the sections, colours
 * and guide lists first.
 */
#include "game/race/PatternBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/DocumentManager.h"
#include "game/race/ApproachGuide.h"
#include "game/race/DriftLaneLockBehaviour.h"
#include "game/race/NitroTokenBehaviour.h"

namespace Game::Race {

namespace {

const Documents::GlobalParameters& Parameters() {
    return Managers::DocumentManager::GlobalParameters();
}

// Into [0, length): the judgement passes positions that grow past the length on a loop.
float WrapTrackPos(float trackPos, float length) {
    // A length of 0 or less, or NaN, leaves the position as it is. Otherwise 1250 on a length of
    // 1000 gives 250, and -10 gives 990.
    if (!(length > 0.0f)) return trackPos;
    const float wrapped = trackPos - std::floor(trackPos / length) * length;
    // Rounding can lift a tiny negative position to exactly the length, which lies outside the
    // range and becomes 0.
    return wrapped < length ? wrapped : 0.0f;
}

void SetOpacityOn(const std::shared_ptr<Engine::Material>& material, float opacity) {
    if (material) material->SetFloat("_Opacity", opacity);
}

}  // namespace

void PatternBehaviour::Awake() {
    Behaviour::Awake();
    SetOpacity(true, DefaultAlpha);
    SetOpacity(false, DefaultAlpha);
    lastTrackPosProcessed_ = 0.0f;
    consumeRefillTimer_ = Parameters().PatternConsumeRefillWait;
    trackPosLastRefill_ = 0.0f;
}

// Writes the normal and the uber material alike, so that swapping one for the other during a blink
// shows no jump.
void PatternBehaviour::SetOpacity(bool lane, float opacity) {
    if (lane) {
        SetOpacityOn(materialDrift_, opacity);
        SetOpacityOn(materialDriftUberMode_, opacity);
    } else {
        SetOpacityOn(materialNitroTokens_, opacity);
        SetOpacityOn(materialNitroTokensUberMode_, opacity);
    }
}

// Section i owns vertices 2i and 2i + 1, so section 3 changes colours 6 and 7; a section past the
// end is ignored. Only the array here changes: the caller has to call UploadColors once it is
// done.
template <typename F>
void PatternBehaviour::ChangeSection(std::size_t section, F&& change) {
    const std::size_t first = 2 * section;
    if (first + 1 >= vertexColors_.size()) return;
    change(vertexColors_[first]);
    change(vertexColors_[first + 1]);
}

void PatternBehaviour::UploadColors() {
    if (mesh_) mesh_->SetColors(vertexColors_);
}

void PatternBehaviour::CheckDriftEvents(float trackPos, bool inside, bool pressed,
                                        DriftEventsResult& result) {
    result.PressedOK = false;
    float p = WrapTrackPos(trackPos, trackLength_);
    // The car went back (a retry or a new lap): scan from the first section again.
    if (p < lastCarTrackPos_) lastTrackPosIndexChecked_ = 0;
    // A lane without sections leaves here with PressedOK false and the remembered position and
    // inside flag unchanged.
    if (segmentDriftLaneInfo_.empty()) return;
    lastCarTrackPos_ = p;

    bool effectiveInside = inside;
    if (!inside && previousInside_) {
        // The step on which the cursor leaves the lane counts the lane as passed a little further.
        effectiveInside = true;
        p += Parameters().LastPatternCheckStepThresholdDistance;
    }
    result.PressedOK = pressed && effectiveInside;

    bool changed = false;
    const bool over = inside || previousInside_;
    // A long step can pass several sections, and the zone fields end up with the last one's
    // values. When no section is passed they keep what the caller put in. A section exactly at p
    // waits for a later step.
    while (lastTrackPosIndexChecked_ < segmentDriftLaneInfo_.size() &&
           segmentDriftLaneInfo_[lastTrackPosIndexChecked_].segmentTrackPosition < p) {
        const std::size_t index = lastTrackPosIndexChecked_++;
        const DriftLaneInfo& section = segmentDriftLaneInfo_[index];
        if (over) {
            const bool within = p >= section.driftTrackPosStart && p <= section.driftTrackPosEnd;
            result.DriftZoneIndex = within ? section.driftIndex : -1;
            result.DriftZoneT = within ? section.driftT : 0.0f;
        }
        if (pressed) {
            // A press marks the section through its alpha and a miss through its red, so the two
            // states use separate channels.
            ChangeSection(index, [](Engine::Color32& c) { c.a = kTakenAlpha; });
            driftLaneLengthSuccess_ += vertexSpacing_;
            // Adds to the caller's value. With a spacing of 2 in a drift lane from 100 to 140,
            // each section passed while pressing adds 2 / 40 * 100 = 5 percent.
            result.CurrentDriftPercent +=
                vertexSpacing_ / (section.driftTrackPosEnd - section.driftTrackPosStart) * 100.0f;
        } else {
            ChangeSection(index, [](Engine::Color32& c) { c.r = 0; });
        }
        changed = true;
    }

    // Updated only after the scan, which still needs the previous step's value to recognise the
    // step leaving the lane.
    previousInside_ = inside;
    if (changed) UploadColors();
    // May lie ahead of the car by the threshold added on leaving; the refill in Update measures
    // from here.
    lastTrackPosProcessed_ = p;
}

// Copies the guides' track positions for the binary searches in NotifyGuides and marks every guide
// unsettled, so that the next update reaches them all whatever their distance.
template <typename Guide>
void PatternBehaviour::ResetWindow(const std::vector<Engine::Ref<Guide>>& guides, GuideWindow& window) {
    window.positions.clear();
    window.unsettled.clear();
    window.next.clear();
    window.positions.reserve(guides.size());
    window.unsettled.reserve(guides.size());
    window.next.reserve(guides.size());
    for (std::size_t i = 0; i < guides.size(); ++i) {
        // A guide gone keeps its neighbour's place, so that the positions stay in order.
        const Guide* guide = guides[i].get();
        window.positions.push_back(guide != nullptr
                                       ? guide->TrackPos()
                                       : (window.positions.empty() ? 0.0f : window.positions.back()));
        window.unsettled.push_back(i);
    }
    window.sorted = std::is_sorted(window.positions.begin(), window.positions.end());
}

void PatternBehaviour::ResetGuideWindows() {
    ResetWindow(listNitroTokens_, tokenWindow_);
    ResetWindow(driftLaneLocks_, lockWindow_);
}

// Tells three runs of guides in ascending order, each guide at most once: unsettled ones before
// the window, all within it, and unsettled ones after it. With the car at 100, behind -10 and
// ahead 50, guides at 80, 95, 130 and 160 give lo = 1 and hi = 3: the middle two are told, the
// outer two only if unsettled.
template <typename Guide>
void PatternBehaviour::NotifyGuides(const std::vector<Engine::Ref<Guide>>& guides, GuideWindow& window,
                                    float trackPos, float behind, float ahead, float speed, float threshold) {
    window.next.clear();
    auto notify = [&](std::size_t i) {
        Guide* guide = guides[i].get();
        if (guide == nullptr) return;
        guide->NotifyCarDistance(guide->TrackPos() - trackPos, speed, threshold);
        if (!guide->AtRest()) window.next.push_back(i);
    };
    // A guide at rest whose distance is above `ahead` or at most `behind` would change nothing: on guides
    // laid in order along the road only those between, and the unsettled ones, are told (in laying order).
    if (!window.sorted || window.positions.size() != guides.size() || !(ahead >= 0.0f)) {
        // Without sorted positions the searches below would be meaningless, and a negative or NaN
        // ahead gives no usable window, so every guide is told.
        for (std::size_t i = 0; i < guides.size(); ++i)
            notify(i);
        window.unsettled.swap(window.next);
        return;
    }
    const auto begin = window.positions.begin();
    const auto end = window.positions.end();
    const auto lo = static_cast<std::size_t>(
        std::partition_point(begin, end, [&](float p) { return p - trackPos <= behind; }) - begin);
    // The lower bound of lo keeps the range from turning inside out should ahead lie below behind.
    const auto hi = std::max(
        lo, static_cast<std::size_t>(
                std::partition_point(begin, end, [&](float p) { return p - trackPos <= ahead; }) - begin));
    const std::vector<std::size_t>& unsettled = window.unsettled;
    std::size_t u = 0;
    for (; u < unsettled.size() && unsettled[u] < lo; ++u)
        notify(unsettled[u]);
    for (std::size_t i = lo; i < hi; ++i)
        notify(i);
    // Unsettled guides inside the window were told by the loop above; telling them again would
    // also enter them in next twice.
    while (u < unsettled.size() && unsettled[u] < hi)
        ++u;
    for (; u < unsettled.size(); ++u)
        notify(unsettled[u]);
    // The guides still not at rest become the next update's unsettled ones. Swapping keeps both
    // buffers' memory, and next is cleared at the start of the next call.
    window.unsettled.swap(window.next);
}

void PatternBehaviour::UpdateLockArrows(float trackPos, float barThickness, float speed) {
    const float threshold = barThickness * 0.5f;
    const Documents::GlobalParameters& gp = Parameters();
    // The guides' own near distance (as NotifyCarDistance takes it) and their lock-on distance at this speed;
    // the window is only used while no lock-on distance can be negative, so that at rest means far below 0.
    const float thr = threshold + gp.PatternNitroTokenSize * 0.5f;
    const bool bounded = gp.NitroLockOnMinDistance >= 0.0f && gp.NitroLockOnMaxDistance >= 0.0f;
    // The -1 makes NotifyGuides drop the window and tell every guide.
    const float ahead = bounded ? ApproachGuide::LockOnDistance(speed) : -1.0f;
    // The farther of the two distances sets the rear edge: with 5 and 3 it is -5, so guides less
    // than 5 behind the car are still told.
    NotifyGuides(listNitroTokens_, tokenWindow_, trackPos,
                 -std::max(NitroTokenBehaviour::kSkippedDistance, thr), ahead, speed, threshold);
    NotifyGuides(driftLaneLocks_, lockWindow_, trackPos,
                 -std::max(DriftLaneLockBehaviour::kForgetDistance, thr), ahead, speed, threshold);
}

// A token whose object is gone answers false, just as an index out of range does.
bool PatternBehaviour::WasNitroTokenPressed(int tokenIndex) const {
    if (tokenIndex < 0 || static_cast<std::size_t>(tokenIndex) >= listNitroTokens_.size()) return false;
    const NitroTokenBehaviour* token = listNitroTokens_[static_cast<std::size_t>(tokenIndex)].get();
    return token != nullptr && token->Pressed();
}

void PatternBehaviour::SwitchMaterialDriftLane(Engine::GameObject* target,
                                               std::shared_ptr<Engine::Material> newMaterial,
                                               const std::shared_ptr<Engine::Material>& newMaterialTapGuide) {
    // A target that is gone loses only its own material change; the lane locks below still get
    // theirs.
    if (Engine::IsAlive(target)) {
        if (auto* renderer = target->GetComponent<Engine::MeshRenderer>())
            renderer->SetSharedMaterial(std::move(newMaterial));
    }
    for (const auto& lock : driftLaneLocks_) {
        if (DriftLaneLockBehaviour* l = lock.get()) l->SetMaterialTapGuide(newMaterialTapGuide);
    }
    // The locks were changed outside the updates, so even those at rest have to be told again.
    ResetGuideWindows();
}

void PatternBehaviour::SwitchMaterialNitroTokens(
    const std::shared_ptr<Engine::Material>& newMaterial,
    const std::shared_ptr<Engine::Material>& newMaterialTapGuide) {
    for (const auto& token : listNitroTokens_) {
        if (NitroTokenBehaviour* t = token.get()) {
            t->SetMaterial(newMaterial);
            t->SetMaterialTapGuide(newMaterialTapGuide);
        }
    }
    ResetGuideWindows();
}

// Reviving comes before the material switches because these reset the guide windows, which brings
// the revived tokens back into the next update. The scan index is not touched here:
// CheckDriftEvents rewinds it once it sees the car behind its last position.
void PatternBehaviour::Restore() {
    for (const auto& token : listNitroTokens_) {
        if (NitroTokenBehaviour* t = token.get()) t->Revive();
    }
    if (mesh_) {
        // Judging and refilling change only red and alpha, so green and blue still hold the built
        // colour.
        for (Engine::Color32& c : vertexColors_) {
            c.r = 255;
            c.a = 255;
        }
        UploadColors();
    }
    SwitchMaterialDriftLane(gameObject(), materialDrift_, materialTapGuideDriftNormal_);
    SwitchMaterialNitroTokens(materialNitroTokens_, materialTapGuideNormal_);
    driftLaneLengthSuccess_ = 0.0f;
}

void PatternBehaviour::StartBlinking(float blinkFrequency, bool blinkDriftZone, bool blinkNitroTokens) {
    // The wave counts from this moment, so a blink begins at opacity 0.5 and rises from there for
    // a positive frequency.
    blinkTimeStart_ = Engine::Time::time();
    blinkFrequency_ = blinkFrequency;
    blinkDriftZone_ = blinkDriftZone;
    blinkNitroTokens_ = blinkNitroTokens;
    if (blinkDriftZone) SetOpacity(true, DefaultAlpha);
    if (blinkNitroTokens) SetOpacity(false, DefaultAlpha);
}

void PatternBehaviour::StopBlinking(bool stopBlinkDriftZone, bool stopBlinkNitroTokens) {
    if (stopBlinkDriftZone) {
        blinkDriftZone_ = false;
        SetOpacity(true, DefaultAlpha);
    }
    if (stopBlinkNitroTokens) {
        blinkNitroTokens_ = false;
        SetOpacity(false, DefaultAlpha);
    }
}

void PatternBehaviour::Update() {
    if (blinkDriftZone_ || blinkNitroTokens_) {
        // One full cycle takes 2 / blinkFrequency_ seconds. At frequency 2 the opacity is 1 after
        // 0.25 s, 0 after 0.75 s and back at 0.5 after 1 s. Lane and tokens share the phase.
        const float o = 0.5f + 0.5f * std::sin(blinkFrequency_ * (Engine::Time::time() - blinkTimeStart_) *
                                               Engine::Mathf::PI);
        if (blinkDriftZone_) SetOpacity(true, o);
        if (blinkNitroTokens_) SetOpacity(false, o);
    }
    // Consume mode also holds the refill timer where it is.
    if (consumeMode_) return;

    // Outside consume mode taken and missed sections behind the car come back.
    consumeRefillTimer_ -= Engine::Time::deltaTime();
    if (!(consumeRefillTimer_ < 0.0f)) return;
    const Documents::GlobalParameters& gp = Parameters();
    consumeRefillTimer_ = gp.PatternConsumeRefillWait;
    // The processed position fell since the last refill, as on a new lap. With a refill distance
    // of 20, going from 900 to 50 restores the sections below 30 and all those beyond 50, which
    // lie ahead again; those from 30 to 50 wait.
    const bool wentBack = lastTrackPosProcessed_ < trackPosLastRefill_;
    for (std::size_t i = 0; i < segmentDriftLaneInfo_.size(); ++i) {
        const float position = segmentDriftLaneInfo_[i].segmentTrackPosition;
        if (position < lastTrackPosProcessed_ - gp.PatternConsumeRefillDistance ||
            (wentBack && lastTrackPosProcessed_ < position)) {
            ChangeSection(i, [](Engine::Color32& c) {
                c.r = 255;
                c.a = kRefilledAlpha;
            });
        }
    }
    UploadColors();
    trackPosLastRefill_ = lastTrackPosProcessed_;
}

float PatternBehaviour::DriftLaneLengthSuccessPercent() const {
    // Without drift lanes there is nothing to score: 0, not 0 / 0.
    if (!(totalDriftLaneLength_ > 0.0f)) return 0.0f;
    // A spacing near the largest float sums both to infinity, whose share is NaN: no share, nothing scored.
    const float share = driftLaneLengthSuccess_ / totalDriftLaneLength_;
    // Sections passed again on a later lap add their metres again, so the sum can exceed the total
    // and is held at 100 percent. 60 of 80 metres give 75.
    return std::isnan(share) ? 0.0f : Engine::Mathf::Clamp01(share) * 100.0f;
}

void PatternBehaviour::DestroyPatternData() {
    if (Engine::GameObject* object = gameObject(); Engine::IsAlive(object)) Engine::Destroy(object);
}

// Tokens that are gone stay in the list as null, so that a place in it still equals the token's
// index; callers have to test each entry.
std::vector<NitroTokenBehaviour*> PatternBehaviour::NitroTokens() const {
    std::vector<NitroTokenBehaviour*> tokens;
    tokens.reserve(listNitroTokens_.size());
    for (const auto& token : listNitroTokens_)
        tokens.push_back(token.get());
    return tokens;
}

std::vector<DriftLaneLockBehaviour*> PatternBehaviour::DriftLaneLocks() const {
    std::vector<DriftLaneLockBehaviour*> locks;
    locks.reserve(driftLaneLocks_.size());
    for (const auto& lock : driftLaneLocks_)
        locks.push_back(lock.get());
    return locks;
}

}  // namespace Game::Race
