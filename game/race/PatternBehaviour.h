#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/race/DriftEventsResult.h"
#include "game/race/DriftLaneInfo.h"

namespace Engine {
class GameObject;
class MeshFilter;
class MeshRenderer;
}  // namespace Engine

namespace TessaroPlatform::UI {
class ScreenController;
}

namespace Game::Race {

class CircuitBehaviour;
class DriftLaneLockBehaviour;
class NitroTokenBehaviour;

// A player's pattern lane: a flat strip over the player's half of the road, built from the race's pattern
// text (PatternWalk.h), with its nitro tokens and, for the user, the lane locks of its drift lanes. The race
// judges the player's cursor against it at every step (CheckDriftEvents), which scores the drift-lane metres
// passed while pressing and colours the passed sections taken or missed.
//
// The state of each section lives in its two vertices' colours, which the lane's material shows; the
// material's "_Opacity" is the lane's opacity. The lane's object keeps the identity pose: its vertices are
// world positions.
class PatternBehaviour : public Engine::Behaviour {
  public:
    using DriftLaneInfo = Race::DriftLaneInfo;
    using DriftEventsResult = Race::DriftEventsResult;

    // The opacity of the lane and token materials when they do not blink.
    static constexpr float DefaultAlpha = 0.7f;
    // Section colours: a taken section's alpha, and a refilled one's (0.7 x 255 rounded half to even).
    static constexpr unsigned char kTakenAlpha = 50;
    static constexpr unsigned char kRefilledAlpha = 178;

    // Builds the lane (once per lane object): its sections from the pattern text `trackElements` laid from
    // the circuit's start, `yPos` over the road, `laneWidth` wide and `laneOffsetX` to the side of the centre
    // line, in the colour `color`; a copy of `nitroTokenPrefab` per token and, when `driftLaneLockPrefab` is
    // not empty, two copies of it per drift lane longer than a token, made under the screen's object through
    // the instance manager and parented under the lane. A vertex spacing or block length of 0 or less (or a
    // circuit without a road) is refused with an error and leaves the lane empty; a pattern that would lay
    // more sections or tokens than one lap of road holds is cut there with a warning.
    void CreatePattern(TessaroPlatform::UI::ScreenController* screenController, CircuitBehaviour* circuit,
                       const std::string& trackElements, const std::string& nitroTokenPrefab,
                       const std::string& driftLaneLockPrefab, float yPos, float laneWidth, float laneOffsetX,
                       float vertexSpacing, float blockSize, Engine::Color32 color);

    // One judgement step of the player whose car is at `trackPos`: `inside` whether the cursor is over the
    // lane now, `pressed` whether the press counts. Scores and colours every section the car has passed since
    // the last step, each once per lap.
    void CheckDriftEvents(float trackPos, bool inside, bool pressed, DriftEventsResult& driftEventsResult);
    // Tells every token and then every lane lock its distance ahead of the car at `trackPos`.
    void UpdateLockArrows(float trackPos, float barThickness, float speed);
    // True while token `tokenIndex` has not been taken; false for an index that is not a token's.
    bool WasNitroTokenPressed(int tokenIndex) const;

    void SwitchMaterialDriftLane(Engine::GameObject* gameObject,
                                 std::shared_ptr<Engine::Material> newMaterial,
                                 const std::shared_ptr<Engine::Material>& newMaterialTapGuide);
    void SwitchMaterialNitroTokens(const std::shared_ptr<Engine::Material>& newMaterial,
                                   const std::shared_ptr<Engine::Material>& newMaterialTapGuide);
    // Back to the laid state for a retry: tokens revived, sections untaken, normal materials, no score.
    void Restore();
    void StartBlinking(float blinkFrequency, bool blinkDriftZone, bool blinkNitroTokens);
    void StopBlinking(bool stopBlinkDriftZone, bool stopBlinkNitroTokens);
    // Destroys the lane's object (nothing calls it).
    void DestroyPatternData();

    float DriftLaneLengthSuccess() const { return driftLaneLengthSuccess_; }
    float TotalDriftLaneLength() const { return totalDriftLaneLength_; }
    int TotalNitroTokens() const { return totalNitroTokens_; }
    int TotalDriftZones() const { return totalDriftZones_; }
    bool ConsumeMode() const { return consumeMode_; }
    void SetConsumeMode(bool value) { consumeMode_ = value; }
    // Percent of the drift-lane metres passed while pressing, 0..100; 0 for a lane without drift lanes, and
    // when both sums of metres have overflowed (a vertex spacing near the largest float).
    float DriftLaneLengthSuccessPercent() const;

    // The eight materials the template gives.
    const std::shared_ptr<Engine::Material>& MaterialDrift() const { return materialDrift_; }
    const std::shared_ptr<Engine::Material>& MaterialDriftUberMode() const { return materialDriftUberMode_; }
    const std::shared_ptr<Engine::Material>& MaterialNitroTokens() const { return materialNitroTokens_; }
    const std::shared_ptr<Engine::Material>& MaterialNitroTokensUberMode() const {
        return materialNitroTokensUberMode_;
    }
    const std::shared_ptr<Engine::Material>& MaterialTapGuideNormal() const {
        return materialTapGuideNormal_;
    }
    const std::shared_ptr<Engine::Material>& MaterialTapGuideUberMode() const {
        return materialTapGuideUberMode_;
    }
    const std::shared_ptr<Engine::Material>& MaterialTapGuideDriftNormal() const {
        return materialTapGuideDriftNormal_;
    }
    const std::shared_ptr<Engine::Material>& MaterialTapGuideDriftUberMode() const {
        return materialTapGuideDriftUberMode_;
    }
    void SetMaterialDrift(std::shared_ptr<Engine::Material> m) { materialDrift_ = std::move(m); }
    void SetMaterialDriftUberMode(std::shared_ptr<Engine::Material> m) {
        materialDriftUberMode_ = std::move(m);
    }
    void SetMaterialNitroTokens(std::shared_ptr<Engine::Material> m) { materialNitroTokens_ = std::move(m); }
    void SetMaterialNitroTokensUberMode(std::shared_ptr<Engine::Material> m) {
        materialNitroTokensUberMode_ = std::move(m);
    }
    void SetMaterialTapGuideNormal(std::shared_ptr<Engine::Material> m) {
        materialTapGuideNormal_ = std::move(m);
    }
    void SetMaterialTapGuideUberMode(std::shared_ptr<Engine::Material> m) {
        materialTapGuideUberMode_ = std::move(m);
    }
    void SetMaterialTapGuideDriftNormal(std::shared_ptr<Engine::Material> m) {
        materialTapGuideDriftNormal_ = std::move(m);
    }
    void SetMaterialTapGuideDriftUberMode(std::shared_ptr<Engine::Material> m) {
        materialTapGuideDriftUberMode_ = std::move(m);
    }

    // Read-outs of the built lane.
    const std::shared_ptr<Engine::Mesh>& LaneMesh() const { return mesh_; }
    const std::vector<DriftLaneInfo>& SegmentDriftLaneInfo() const { return segmentDriftLaneInfo_; }
    const std::vector<Engine::Color32>& VertexColors() const { return vertexColors_; }
    // The tokens in laying order (a token's Index is its place here) and the lane locks in creation order.
    std::vector<NitroTokenBehaviour*> NitroTokens() const;
    std::vector<DriftLaneLockBehaviour*> DriftLaneLocks() const;
    float TrackLength() const { return trackLength_; }
    float VertexSpacing() const { return vertexSpacing_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    // Sets the section's two vertex colours through `change`.
    template <typename F>
    void ChangeSection(std::size_t section, F&& change);
    void SetOpacity(bool lane, float opacity);
    void UploadColors();

    // Which approach guides (tokens or lane locks) an update must reach: their track positions as laid, and
    // those left not at rest by their last update, ascending.
    struct GuideWindow {
        bool sorted = false;
        std::vector<float> positions;
        std::vector<std::size_t> unsettled;
        std::vector<std::size_t> next;
    };
    // Every guide is unsettled again: after laying, and after changes made outside the updates.
    void ResetGuideWindows();
    template <typename Guide>
    static void ResetWindow(const std::vector<Engine::Ref<Guide>>& guides, GuideWindow& window);
    template <typename Guide>
    static void NotifyGuides(const std::vector<Engine::Ref<Guide>>& guides, GuideWindow& window,
                             float trackPos, float behind, float ahead, float speed, float threshold);

    std::shared_ptr<Engine::Material> materialDrift_;
    std::shared_ptr<Engine::Material> materialDriftUberMode_;
    std::shared_ptr<Engine::Material> materialNitroTokens_;
    std::shared_ptr<Engine::Material> materialNitroTokensUberMode_;
    std::shared_ptr<Engine::Material> materialTapGuideNormal_;
    std::shared_ptr<Engine::Material> materialTapGuideUberMode_;
    std::shared_ptr<Engine::Material> materialTapGuideDriftNormal_;
    std::shared_ptr<Engine::Material> materialTapGuideDriftUberMode_;

    float trackLength_ = 0.0f;
    std::shared_ptr<Engine::Mesh> mesh_;
    std::vector<DriftLaneInfo> segmentDriftLaneInfo_;
    std::vector<Engine::Color32> vertexColors_;
    std::size_t lastTrackPosIndexChecked_ = 0;
    float lastTrackPosProcessed_ = 0.0f;
    // The car's own (wrapped) position at the last check: the "went back" test compares against it, never
    // against the processed position, which the step leaving the lane pushes ahead of the car.
    float lastCarTrackPos_ = 0.0f;
    bool previousInside_ = false;
    std::vector<Engine::Ref<NitroTokenBehaviour>> listNitroTokens_;
    std::vector<Engine::Ref<DriftLaneLockBehaviour>> driftLaneLocks_;
    GuideWindow tokenWindow_;
    GuideWindow lockWindow_;
    float vertexSpacing_ = 0.0f;
    float driftLaneLengthSuccess_ = 0.0f;
    float totalDriftLaneLength_ = 0.0f;
    int totalNitroTokens_ = 0;
    int totalDriftZones_ = 0;
    float blinkTimeStart_ = 0.0f;
    float blinkFrequency_ = 0.0f;
    bool blinkDriftZone_ = false;
    bool blinkNitroTokens_ = false;
    bool consumeMode_ = true;
    float consumeRefillTimer_ = 0.0f;
    float trackPosLastRefill_ = 0.0f;
};

}  // namespace Game::Race
