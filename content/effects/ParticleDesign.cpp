/*
 * Checks a particle design and turns it into a configured particle system. Systems share one
 * material per blend, and both materials share one painted disc texture, each made on first use
 * and kept for the rest of the program. Making a system does not run the check, so callers that
 * want bad values refused must check first.
 */
#include "content/effects/ParticleDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/circuits/CircuitData.h"
#include "engine/core/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace Game::Content {

namespace {

// Equal ends are allowed and give a fixed value. A NaN at either end fails, as comparisons with it
// are false.
bool Range(float lo, float hi) {
    return lo >= 0.0f && lo <= hi;
}

bool Unit(float value) {
    return value >= 0.0f && value <= 1.0f;
}

std::shared_ptr<Engine::Texture2D> PaintSoftDisc() {
    constexpr int kSize = 32;
    Engine::RgbaImage image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Samples the pixel's centre, mapped to -1..1, so that the disc is symmetrical:
            // columns 0 and 31 give -0.96875 and 0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // The smoothstep curve is flat at both ends, so neither the centre nor the rim shows a
            // crease. Halfway out, t is 0.5 and alpha 0.5; in the corners, beyond the rim, the
            // clamp makes it 0.
            const float alpha = t * t * (3.0f - 2.0f * t);
            image.SetPixel(
                x, y, Engine::Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(alpha * 255.0f))));
        }
    }
    auto texture = std::make_shared<Engine::Texture2D>(std::move(image));
    texture->SetName("Race effects (soft disc)");
    return texture;
}

// The alpha comes from the design because the text holds none. Unreadable text shows as magenta,
// which can only happen to a design that Check would refuse.
Engine::Color ColourOf(const std::string& text, float alpha) {
    Engine::Color c = ParseHexColor(text).value_or(Engine::Color::magenta());
    c.a = alpha;
    return c;
}

}  // namespace

const std::shared_ptr<Engine::Texture2D>& ParticleDesign::SoftDisc() {
    static const std::shared_ptr<Engine::Texture2D> disc = PaintSoftDisc();
    return disc;
}

std::string ParticleDesign::Check() const {
    if (Name.empty()) return "a particle system needs a Name";
    const std::string name = "particle system " + Name;
    // The range test alone would let 0 to 0 through, hence the second condition; a LifetimeMin of
    // 0 is fine while the maximum is above it.
    if (!Range(LifetimeMin, LifetimeMax) || !(LifetimeMax > 0.0f))
        return name + " needs a lifetime above 0, LifetimeMin to LifetimeMax";
    if (!Range(SpeedMin, SpeedMax) || !Range(SizeMin, SizeMax))
        return name + " needs speeds and sizes of 0 or more, the Min first";
    // The comparisons on floats are written negated so that NaN is refused too; a plain "less than
    // 0" would let it pass.
    if (!(Rate >= 0.0f) || MaxParticles < 0 || !(SizeEnd >= 0.0f) || !(Radius >= 0.0f))
        return name + " cannot have a negative Rate, MaxParticles, SizeEnd or Radius";
    if (!Unit(AlphaStart) || !Unit(AlphaEnd)) return name + " needs alphas within 0..1";
    if (!ParseHexColor(ColourStart) || !ParseHexColor(ColourEnd)) return name + " needs colours \"#RRGGBB\"";
    return {};
}

// Both materials are created on the first call, whichever blend is asked for. A change made to a
// returned material shows in every system that uses it.
std::shared_ptr<Engine::Material> ParticleDesign::MaterialFor(EffectBlend blend) {
    static const std::shared_ptr<Engine::Material> additive = [] {
        auto m = Engine::Material::Create(Engine::Shader::kAdditive);
        m->SetName("Race effects (additive)");
        m->SetMainTexture(SoftDisc());
        return m;
    }();
    static const std::shared_ptr<Engine::Material> alpha = [] {
        auto m = Engine::Material::Create(Engine::Shader::kTransparentOpacity);
        m->SetName("Race effects (alpha)");
        m->SetMainTexture(SoftDisc());
        return m;
    }();
    return blend == EffectBlend::Additive ? additive : alpha;
}

Engine::ParticleSystem* ParticleDesign::Make(Engine::Transform* parent) const {
    Engine::GameObject* object = Engine::GameObject::Create(Name, parent);
    object->transform()->SetLocalPosition(Engine::Vector3(Position.X, Position.Y, Position.Z));
    object->transform()->SetLocalEulerAngles(Engine::Vector3(Rotation.X, Rotation.Y, Rotation.Z));
    auto* system = object->AddComponent<Engine::ParticleSystem>();
    system->SetDuration(1.0f);
    system->SetLoop(true);
    system->SetPlayOnAwake(true);
    system->SetEmissionEnabled(false);
    system->SetRateOverTime(Rate);
    system->SetShape(Shape);
    system->SetShapeRadius(Radius);
    system->SetShapeAngle(Angle);
    system->SetShapeBoxSize(Engine::Vector3(BoxSize.X, BoxSize.Y, BoxSize.Z));
    system->SetStartLifetime({LifetimeMin, LifetimeMax});
    system->SetStartSpeed({SpeedMin, SpeedMax});
    system->SetStartSize({SizeMin, SizeMax});
    // White leaves the colour over lifetime as the only tint, as the disc texture is white too.
    system->SetStartColor(Engine::Color::white());
    system->SetColorOverLifetime(
        {{0.0f, ColourOf(ColourStart, AlphaStart)}, {1.0f, ColourOf(ColourEnd, AlphaEnd)}});
    // The curve holds factors of the start size, not metres: a particle born at 0.2 m with a
    // SizeEnd of 3 ends at 0.6 m.
    system->SetSizeOverLifetime({{0.0f, 1.0f}, {1.0f, SizeEnd}});
    system->SetGravityModifier(Gravity);
    system->SetMaxParticles(MaxParticles);
    system->SetSimulationSpace(WorldSpace ? Engine::ParticleSimulationSpace::World
                                          : Engine::ParticleSimulationSpace::Local);
    system->SetMaterial(MaterialFor(Blend));
    return system;
}

}  // namespace Game::Content
