/*
 * Supplies the arithmetic the approach guides share: lock-on distance, ramps and a uniform grey
 * colouring. The lock itself lives in the caller's float, so it holds until the caller makes that
 * value negative again.
 */
#include "game/race/ApproachGuide.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "game/data/DocumentManager.h"

namespace Game::Race {

float ApproachGuide::LockOnDistance(float speedKmh) {
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    const float span = gp.NitroLockOnMaxSpeed - gp.NitroLockOnMinSpeed;
    // Equal speeds make a step at that speed.
    const float u = span != 0.0f ? Engine::Mathf::Clamp01((speedKmh - gp.NitroLockOnMinSpeed) / span)
                                 : (speedKmh >= gp.NitroLockOnMaxSpeed ? 1.0f : 0.0f);
    // With speeds 100 to 200 and distances 20 to 40, a speed of 150 gives u = 0.5 and 30 m.
    return gp.NitroLockOnMinDistance + (gp.NitroLockOnMaxDistance - gp.NitroLockOnMinDistance) * u;
}

void ApproachGuide::LockOn(float distance, float speedKmh, float& carDistanceArrowsFar) {
    if (!(carDistanceArrowsFar < 0.0f)) return;
    const float lockOn = LockOnDistance(speedKmh);
    if (distance <= lockOn) carDistanceArrowsFar = lockOn;
}

float ApproachGuide::Ramp(float a, float b, float t) {
    // b may be smaller than a, which gives a falling ramp: Ramp(30, 10, 20) is -10 / -20 = 0.5.
    return Engine::Mathf::Clamp01((t - a) / (b - a));
}

unsigned char ApproachGuide::ChannelByte(float v) {
    const float scaled = Engine::Mathf::Clamp01(v) * 255.0f;
    // Converting NaN to an integer type is undefined in C++, so it becomes 0 first.
    return static_cast<unsigned char>(std::isnan(scaled) ? 0.0f : scaled);
}

void ApproachGuide::Paint(std::vector<Engine::Color32>& colors, Engine::Mesh* mesh, float alpha,
                          float value) {
    const unsigned char g = ChannelByte(value);
    const unsigned char a = ChannelByte(alpha);
    for (Engine::Color32& c : colors)
        c = Engine::Color32(g, g, g, a);
    if (mesh != nullptr) mesh->SetColors(colors);
}

}  // namespace Game::Race
