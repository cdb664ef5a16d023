#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleCurves.h"

namespace Engine {

enum class ParticleSimulationSpace { Local, World };
// Where new particles start and which way they fly: a point (every way), a sphere (a point inside it, away
// from its centre), a cone (a point on its base disc of `shapeRadius`, within `shapeAngle` degrees of the
// local forward axis, tilted outwards with the distance from the centre) or a box (a point inside it, along
// the local forward axis).
enum class ParticleShape { Point, Sphere, Cone, Box };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 0;
};

// One live particle, in the system's simulation space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 0;
    float startSize = 0;
    Color startColor;
};

// A simulated emitter. While playing, a cycle of `duration` seconds runs (again and again when looping):
// `rateOverTime` particles a second, plus each burst as the cycle passes its time, while the emission switch
// is on, up to `maxParticles` alive. A new particle starts at the end of the step that made it, with age 0, a
// lifetime, speed and size drawn from their ranges, and the start colour; every step ages the particles
// (removing those past their lifetime), adds gravity x `gravityModifier` to their velocity and moves them.
// Local-space particles move with the object; world-space ones are left where they were emitted.
//
// It steps in `Update` by the frame's game time (or unscaled time), or by hand with `Simulate`. Each system
// draws from its own generator, seeded at creation from the engine's (`Random`) unless a seed is set, so a
// seeded run is reproducible. It is drawn with `material` (additive shader, say); see
// `CollectRenderParticles`.
class ParticleSystem : public Behaviour {
  public:
    // Main settings.
    float duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool loop() const { return loop_; }
    void SetLoop(bool value) { loop_ = value; }
    // Starts playing when enabled (on by default).
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
    const ParticleRange& startLifetime() const { return startLifetime_; }
    void SetStartLifetime(const ParticleRange& seconds) { startLifetime_ = seconds; }
    const ParticleRange& startSpeed() const { return startSpeed_; }
    void SetStartSpeed(const ParticleRange& speed) { startSpeed_ = speed; }
    const ParticleRange& startSize() const { return startSize_; }
    void SetStartSize(const ParticleRange& size) { startSize_ = size; }
    const Color& startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    float gravityModifier() const { return gravityModifier_; }
    void SetGravityModifier(float value) { gravityModifier_ = value; }
    ParticleSimulationSpace simulationSpace() const { return space_; }
    void SetSimulationSpace(ParticleSimulationSpace space) { space_ = space; }
    int maxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count) { maxParticles_ = count < 0 ? 0 : count; }
    bool useUnscaledTime() const { return useUnscaledTime_; }
    void SetUseUnscaledTime(bool value) { useUnscaledTime_ = value; }

    // Emission.
    bool emissionEnabled() const { return emissionEnabled_; }
    void SetEmissionEnabled(bool value) { emissionEnabled_ = value; }
    float rateOverTime() const { return rateOverTime_; }
    void SetRateOverTime(float perSecond) { rateOverTime_ = perSecond; }
    const std::vector<ParticleBurst>& bursts() const { return bursts_; }
    void SetBursts(std::vector<ParticleBurst> bursts) { bursts_ = std::move(bursts); }

    // Shape.
    ParticleShape shape() const { return shape_; }
    void SetShape(ParticleShape shape) { shape_ = shape; }
    float shapeRadius() const { return shapeRadius_; }
    void SetShapeRadius(float radius) { shapeRadius_ = radius; }
    float shapeAngle() const { return shapeAngle_; }  // degrees, cones
    void SetShapeAngle(float degrees) { shapeAngle_ = degrees; }
    const Vector3& shapeBoxSize() const { return shapeBoxSize_; }
    void SetShapeBoxSize(const Vector3& size) { shapeBoxSize_ = size; }

    // Over a particle's life; empty curves leave the start values.
    const ColorGradient& colorOverLifetime() const { return colorOverLifetime_; }
    void SetColorOverLifetime(ColorGradient gradient) { colorOverLifetime_ = std::move(gradient); }
    const SizeCurve& sizeOverLifetime() const { return sizeOverLifetime_; }
    void SetSizeOverLifetime(SizeCurve curve) { sizeOverLifetime_ = std::move(curve); }

    // Fixes the generator's seed (and restarts its sequence); set before creation, it is kept.
    void SetRandomSeed(std::uint32_t seed);
    std::uint32_t randomSeed() const { return seed_; }

    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // Starts a stopped system from the beginning of its cycle, or resumes a paused one.
    void Play();
    // Stops emitting; the particles alive live on unless `clear`.
    void Stop(bool clear = false);
    // Holds the simulation where it is; Play resumes it.
    void Pause();
    // Removes every particle.
    void Clear();
    // One step of `seconds` (0 or less does nothing; a paused or stopped system only ages its particles when
    // it has any, and a paused one not at all).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Playing and inside a cycle, with emission on.
    bool isEmitting() const;
    // Playing, or with particles alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // The particles as drawn now, in world space, with size and colour over lifetime applied; returns the box
    // around them (their sizes included).
    Bounds CollectRenderParticles(std::vector<RenderParticle>& out) const;
    // The same with local-space particles carried by `localToWorld` instead of the object's own matrix (the
    // renderer passes the pose it draws the object with).
    Bounds CollectRenderParticles(std::vector<RenderParticle>& out, const Matrix4x4& localToWorld) const;

  protected:
    void Awake() override;
    void OnDestroy() final;  // leaves the registry: subclasses cannot skip it
    void OnEnable() override;
    void Update() override;

  private:
    // Ages, accelerates and moves the live particles by one step, dropping those whose life is over.
    void StepParticles(float seconds);
    void Emit(int count);
    // About what these settings keep alive at once (before the cap), and storage for that many, reserved at
    // creation and again at a first emission.
    std::size_t SteadyPeak() const;
    void Reserve();
    void EmitOver(float from, float to);
    float NextFloat();
    float Draw(const ParticleRange& range);

    float duration_ = 5.0f;
    bool loop_ = true;
    bool playOnAwake_ = true;
    ParticleRange startLifetime_{5.0f};
    ParticleRange startSpeed_{5.0f};
    ParticleRange startSize_{1.0f};
    Color startColor_ = Color::white();
    float gravityModifier_ = 0.0f;
    ParticleSimulationSpace space_ = ParticleSimulationSpace::Local;
    int maxParticles_ = 1000;
    bool useUnscaledTime_ = false;
    bool emissionEnabled_ = true;
    float rateOverTime_ = 10.0f;
    std::vector<ParticleBurst> bursts_;
    ParticleShape shape_ = ParticleShape::Cone;
    float shapeRadius_ = 1.0f;
    float shapeAngle_ = 25.0f;
    Vector3 shapeBoxSize_{1, 1, 1};
    ColorGradient colorOverLifetime_;
    SizeCurve sizeOverLifetime_;
    std::shared_ptr<Material> material_;

    std::uint32_t seed_ = 0;
    std::uint64_t rng_ = 0;
    bool seedFixed_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool cycleDone_ = false;  // a non-looping cycle has ended
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::vector<Particle> particles_;
};

}  // namespace Engine
