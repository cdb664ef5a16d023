#pragma once

#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"

namespace Game::Content {

// A vector of a data file: metres for positions and sizes, degrees (X, Y, Z) for rotations.
struct EffectVector {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

enum class EffectBlend { Additive, Alpha };

// One particle system of the race's effects as a data file describes it; the field names are the file's
// keys. Each system loops and plays from its creation with its emission switched off: the race switches the
// emission on and off. Ranges are drawn per particle; the size and the colour (and its alpha) go from their
// start to their end over each particle's life.
struct ParticleDesign {
    std::string Name;
    EffectVector Position;
    EffectVector Rotation;
    Engine::ParticleShape Shape = Engine::ParticleShape::Sphere;
    float Radius = 0.1f;
    float Angle = 25.0f;
    EffectVector BoxSize{1.0f, 1.0f, 1.0f};
    float Rate = 10.0f;
    float LifetimeMin = 0.5f;
    float LifetimeMax = 0.5f;
    float SpeedMin = 1.0f;
    float SpeedMax = 1.0f;
    float SizeMin = 0.2f;
    float SizeMax = 0.2f;
    float SizeEnd = 1.0f;  // times the start size at the end of a particle's life
    std::string ColourStart = "#FFFFFF";
    std::string ColourEnd = "#FFFFFF";
    float AlphaStart = 1.0f;
    float AlphaEnd = 0.0f;
    float Gravity = 0.0f;  // times the fall of gravity; negative rises
    int MaxParticles = 200;
    bool WorldSpace = true;
    EffectBlend Blend = EffectBlend::Additive;

    // The first problem of the design, or empty: a name, ranges low to high and not negative, a rate and
    // counts not negative, readable colours, alphas within 0..1.
    std::string Check() const;
    // A new object named after the design under `parent`, at its local pose, with the system set up.
    Engine::ParticleSystem* Make(Engine::Transform* parent) const;
    // The material the system draws with: additive or alpha-blended, shared by every system of that blend.
    static std::shared_ptr<Engine::Material> MaterialFor(EffectBlend blend);
    // A white disc whose alpha falls smoothly from the centre to the edge, so that the squares the renderer
    // draws for particles read as puffs and sparks rather than tiles; one texture for every effect.
    static const std::shared_ptr<Engine::Texture2D>& SoftDisc();
};

}  // namespace Game::Content
