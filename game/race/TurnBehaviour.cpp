/*
 * Answers which of a turn's zones a world point lies in. The setters turn raw box pointers into
 * references, and the four queries go through the same two helpers: Inside for a single box,
 * InsideAny for a list.
 */
#include "game/race/TurnBehaviour.h"

#include "framework/core/Utils/Math.h"

namespace Game::Race {

namespace {

using Zones = std::vector<Engine::Ref<Engine::BoxCollider>>;

// Keeps the order and the length of the input; a null pointer becomes an empty reference, which
// Inside answers with false.
Zones ToZones(const std::vector<Engine::BoxCollider*>& boxes) {
    return Zones(boxes.begin(), boxes.end());
}

bool Inside(const Engine::Ref<Engine::BoxCollider>& box, const Engine::Vector3& point) {
    const Engine::BoxCollider* b = box.get();
    return b != nullptr && TessaroPlatform::Utils::Math::PointInsideBox(point, *b);
}

// Stops at the first zone that holds the point, so overlapping zones are no problem; an empty list
// gives false.
bool InsideAny(const Zones& zones, const Engine::Vector3& point) {
    for (const auto& zone : zones) {
        if (Inside(zone, point)) return true;
    }
    return false;
}

}  // namespace

// Replaces the whole list, so an empty vector removes the zones.
void TurnBehaviour::SetNoDriftZones(const std::vector<Engine::BoxCollider*>& boxes) {
    noDriftZones_ = ToZones(boxes);
}

void TurnBehaviour::SetSlowZones(const std::vector<Engine::BoxCollider*>& boxes) {
    slowZones_ = ToZones(boxes);
}

bool TurnBehaviour::IsPointInsideStart(const Engine::Vector3& point) const {
    return Inside(begin_, point);
}

bool TurnBehaviour::IsPointInsideExit(const Engine::Vector3& point) const {
    return Inside(end_, point);
}

bool TurnBehaviour::IsPointInsideNoDriftZone(const Engine::Vector3& point) const {
    return InsideAny(noDriftZones_, point);
}

bool TurnBehaviour::IsPointInsideSlowZone(const Engine::Vector3& point) const {
    return InsideAny(slowZones_, point);
}

}  // namespace Game::Race
