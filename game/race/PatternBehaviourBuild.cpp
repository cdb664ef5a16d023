/*
 * Turns pattern text into a drivable lane's data: the walk yields sections, token positions and
 * lane locks, and the build makes from them a strip mesh, placed token copies and pairs of locks.
 * The order matters, because the locks read the vertices before these move into the mesh, and the
 * guide windows are reset once both guide lists are full. The sections and colours stored here are
 * what the later judging, refilling and restoring work on, with two colours to each section. A
 * refused pattern runs through the same steps with an empty layout.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/core/Utils/Scene.h"
#include "framework/ui/ScreenController.h"
#include "game/data/DocumentManager.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/DriftLaneLockBehaviour.h"
#include "game/race/NitroTokenBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternWalk.h"

// The lane's build: the pattern walk turned into the lane's mesh, collider, tokens and lane locks.

namespace Game::Race {

namespace {

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

// How far along the road the lane's texture repeats: v grows by this much per metre.
constexpr float kUvPerMetre = 0.15f;

// Reuses a component already on the object, so that a lane prepared with one does not get a
// second.
template <typename T>
T* GetOrAddComponent(Engine::GameObject* object) {
    if (T* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
}

struct CircuitPose {
    Vector3 position;
    Quaternion rotation;
};

// The spline takes a fraction of the track, so 250 on a length of 1000 is evaluated at 0.25. The
// length must not be 0; sections and tokens, the only things placed with this, come from a walk
// over an existing circuit. The direction is required by the call and dropped.
CircuitPose PoseAt(const CircuitBehaviour& circuit, float trackPos, float length, float side, float up) {
    CircuitPose pose;
    float direction = 0.0f;
    circuit.EvaluateSplineNormalized(trackPos / length, 0.0f, side, up, pose.position, pose.rotation,
                                     direction);
    return pose;
}

}  // namespace

void PatternBehaviour::CreatePattern(TessaroPlatform::UI::ScreenController* screenController,
                                     CircuitBehaviour* circuit, const std::string& trackElements,
                                     const std::string& nitroTokenPrefab,
                                     const std::string& driftLaneLockPrefab, float yPos, float laneWidth,
                                     float laneOffsetX, float vertexSpacing, float blockSize,
                                     Engine::Color32 color) {
    Engine::GameObject* lane = gameObject();
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    listNitroTokens_.clear();
    trackLength_ = circuit != nullptr ? circuit->Length() : 0.0f;
    driftLaneLengthSuccess_ = 0.0f;
    totalDriftLaneLength_ = 0.0f;
    vertexSpacing_ = vertexSpacing;
    auto* renderer = GetOrAddComponent<Engine::MeshRenderer>(lane);
    auto* filter = GetOrAddComponent<Engine::MeshFilter>(lane);
    renderer->SetReceiveShadows(false);
    renderer->SetShadowCastingMode(Engine::ShadowCastingMode::Off);
    renderer->SetSharedMaterial(materialDrift_);
    segmentDriftLaneInfo_.clear();
    driftLaneLocks_.clear();
    totalNitroTokens_ = 0;
    totalDriftZones_ = 0;

    std::optional<PatternLayout> layout;
    // This text stands when the walk is not run at all; otherwise the walk is given the string for
    // its own reason.
    std::string error = "there is no circuit";
    if (circuit != nullptr) {
        PatternWalkSettings settings;
        settings.trackLength = trackLength_;
        settings.trackStartPos = circuit->TrackStartPos();
        settings.isLoop = circuit->IsLoop();
        settings.splineFinishPercentage = circuit->SplineFinishPercentage();
        settings.vertexSpacing = vertexSpacing;
        settings.blockSize = blockSize;
        settings.nitroTokenSize = gp.PatternNitroTokenSize;
        settings.withLaneLocks = !driftLaneLockPrefab.empty();
        layout = WalkPatternText(trackElements, settings, &error);
    }
    if (!layout) {
        Engine::Log::Error("Pattern lane " + lane->name() + " is left empty: " + error);
        // An empty layout lets the rest run without special cases: the loops have nothing to lay,
        // so the circuit, which may be null here, is not touched.
        layout.emplace();
    } else if (layout->capped) {
        Engine::Log::Warning("Pattern lane " + lane->name() +
                             ": the pattern lays more than one lap of road holds; the rest is not laid");
    }

    // Sections: two world vertices across the lane each, joined into quads along open strips.
    const std::size_t sectionCount = layout->sections.size();
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    std::vector<Quaternion> rotations;
    vertices.reserve(2 * sectionCount);
    uvs.reserve(2 * sectionCount);
    rotations.reserve(sectionCount);
    triangles.reserve(6 * sectionCount);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const float p = layout->sections[i].segmentTrackPosition;
        // One pose on the lane's centre line; the edges lie half the lane's width along the circuit's side
        // axis, which points to the driver's left and is shortened with the slope's cosine.
        const CircuitPose centre = PoseAt(*circuit, p, trackLength_, laneOffsetX, yPos);
        // The forward axis' height is the sine of the slope, and the root below turns it into the
        // cosine. A slope of 0.6 gives 0.8, so a lane 5 wide gets edges 2 from its centre. The
        // lower bound of 0 keeps rounding on a vertical road from giving the root of a negative
        // number.
        const float slope = (centre.rotation * Vector3::forward()).y;
        const Vector3 halfWidth = centre.rotation * Vector3::left() *
                                  (std::sqrt(std::max(0.0f, 1.0f - slope * slope)) * laneWidth / 2.0f);
        // Left edge first, then right: section i gets vertices 2i and 2i + 1, the layout
        // ChangeSection counts on, with u 0 on the left and 1 on the right.
        vertices.push_back(centre.position + halfWidth);
        vertices.push_back(centre.position - halfWidth);
        uvs.emplace_back(0.0f, p * kUvPerMetre);
        uvs.emplace_back(1.0f, p * kUvPerMetre);
        rotations.push_back(centre.rotation);
        // For the second section n is 4 and the triangles are 2, 1, 0 and 2, 3, 1, which share the
        // diagonal from 1 to 2 and wind the same way. The first section must not be marked as
        // joining, since its indices would be negative. An unmarked section leaves a gap in the
        // strip.
        if (layout->joinsPrevious[i] != 0) {
            const int n = static_cast<int>(vertices.size());
            triangles.insert(triangles.end(), {n - 2, n - 3, n - 4, n - 2, n - 1, n - 3});
        }
    }
    // The sections move out of the layout here; its token positions and lane locks are still read
    // below.
    segmentDriftLaneInfo_ = std::move(layout->sections);
    totalDriftLaneLength_ = layout->totalDriftLaneLength;
    totalDriftZones_ = layout->totalDriftZones;

    Engine::GameObject* sceneRoot = screenController != nullptr ? screenController->gameObject() : nullptr;
    auto* instances = TessaroPlatform::Instancing::InstanceManager::Instance();
    // Gives null, with an error logged, when the instance manager, the screen or the copy itself
    // is lacking.
    auto instantiate = [&](const std::string& path) -> Engine::GameObject* {
        Engine::GameObject* copy = instances != nullptr && sceneRoot != nullptr
                                       ? instances->Instantiate(sceneRoot, std::nullopt, path, false)
                                       : nullptr;
        if (copy == nullptr) Engine::Log::Error("Pattern lane " + lane->name() + ": no copy of " + path);
        return copy;
    };

    // Tokens, in the middles of their blocks, turned with the road and scaled by the lane's width.
    for (const float trackPos : layout->tokenTrackPositions) {
        Engine::GameObject* copy = instantiate(nitroTokenPrefab);
        auto* token =
            TessaroPlatform::Utils::Scene::SearchForFirstComponentInHierarchy<NitroTokenBehaviour>(copy);
        if (token == nullptr) {
            if (copy != nullptr) {
                Engine::Log::Error("Pattern lane: " + nitroTokenPrefab + " has no token");
                Engine::Destroy(copy);
            }
            break;  // every further copy would fail alike
        }
        // Taken before the token is added, so the first gets 0 and each index equals the token's
        // place in the list, which WasNitroTokenPressed looks up.
        token->SetIndex(static_cast<int>(listNitroTokens_.size()));
        token->SetTrackPos(trackPos);
        listNitroTokens_.emplace_back(token);
        copy->SetLayer(lane->layer());
        const CircuitPose pose = PoseAt(*circuit, trackPos, trackLength_, laneOffsetX, yPos);
        // Parented first, so that the pose and scale set afterwards are the ones the token ends up
        // with under the lane.
        copy->transform()->SetParent(lane->transform());
        copy->transform()->SetPosition(pose.position);
        copy->transform()->SetLocalScale(Vector3(laneWidth, laneWidth, laneWidth));
        copy->transform()->SetRotation(pose.rotation);
    }
    // Counts the tokens really made, which are fewer than the layout asked for if the loop broke
    // off.
    totalNitroTokens_ = static_cast<int>(listNitroTokens_.size());

    // Lane locks, a left and a right one per drift lane that reached past a token's length.
    for (const PatternLayout::LaneLock& lock : layout->laneLocks) {
        // A view into the vertices, not a copy, so the locks have to be made before the vector
        // moves into the mesh. With a section count of 12 and a first section of 5, a lock gets 24
        // vertices and starts at vertex 10.
        const std::span<const Vector3> built(vertices.data(), 2 * lock.sectionCount);
        for (const bool isLeftSide : {true, false}) {
            DriftLaneLockBehaviour* made = DriftLaneLockBehaviour::CreateNew(
                screenController, this, driftLaneLockPrefab, lock.trackPos, rotations[lock.firstSection],
                built, static_cast<int>(2 * lock.firstSection), vertexSpacing, isLeftSide);
            // A side that could not be made is left out, so the list's places do not prove which
            // drift lane or side a lock belongs to.
            if (made != nullptr) driftLaneLocks_.emplace_back(made);
        }
    }

    // Sized while the vertices are still here, since they are moved away two steps on. The array
    // stays as the copy that later colour changes edit and upload whole.
    vertexColors_.assign(vertices.size(), color);
    auto mesh = std::make_shared<Engine::Mesh>(lane->name());
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(vertexColors_);
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    filter->SetSharedMesh(mesh);
    // The filter, the collider and mesh_ share one mesh, so colours uploaded through mesh_ reach
    // the mesh the filter holds.
    GetOrAddComponent<Engine::MeshCollider>(lane)->SetSharedMesh(mesh);
    mesh_ = std::move(mesh);
    // Judging starts at the first section, with no step of leaving the lane pending from before.
    lastTrackPosIndexChecked_ = 0;
    previousInside_ = false;
    // The windows copy the guides' positions, so this has to follow the laying of both tokens and
    // locks.
    ResetGuideWindows();
    lane->SetIsStatic(true);
}

}  // namespace Game::Race
