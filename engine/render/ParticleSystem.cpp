#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

namespace {

constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
constexpr float kMinDuration = 0.05f;
// A step longer than this many cycles (only a hand-made Simulate can be) skips the cycles beyond.
constexpr int kMaxCyclesPerStep = 1000;

}  // namespace

void ParticleSystem::Awake() {
    if (!seedFixed_) {
        seed_ = Random::NextUInt();
        rng_ = seed_;
    }
    gameObject()->world()->Service<RenderSystem>().AddParticleSystem(this);
    // A copy of a set-up system (an effect's instance, made at load) knows its settings here: its storage is
    // made now rather than at its first emission, mid-race.
    Reserve();
}

void ParticleSystem::OnDestroy() {
    if (RenderSystem* system = gameObject()->world()->FindService<RenderSystem>())
        system->RemoveParticleSystem(this);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake_ && !playing_) Play();
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::SetRandomSeed(std::uint32_t seed) {
    seed_ = seed;
    rng_ = seed;
    seedFixed_ = true;
}

float ParticleSystem::NextFloat() {
    // splitmix64: a full-period sequence from any seed; the top 24 bits give a float in [0, 1).
    rng_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = rng_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

float ParticleSystem::Draw(const ParticleRange& range) {
    return range.min + (range.max - range.min) * NextFloat();
}

void ParticleSystem::Play() {
    paused_ = false;
    if (playing_) return;
    playing_ = true;
    cycleDone_ = false;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    if (clear) Clear();
}

void ParticleSystem::Pause() {
    paused_ = true;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

bool ParticleSystem::isEmitting() const {
    return playing_ && !paused_ && !cycleDone_ && emissionEnabled_;
}

void ParticleSystem::Simulate(float seconds) {
    if (!(seconds > 0.0f) || paused_) return;
    // Stopped with nothing alive: a step changes nothing.
    if (!playing_ && particles_.empty()) return;

    if (!particles_.empty()) StepParticles(seconds);

    if (!playing_) return;
    if (!cycleDone_) {
        const float duration = std::max(duration_, kMinDuration);
        float from = time_;
        float to = time_ + seconds;
        for (int cycles = 0; to >= duration; ++cycles) {
            EmitOver(from, duration);
            if (!loop_) {
                cycleDone_ = true;
                break;
            }
            to = cycles < kMaxCyclesPerStep ? to - duration : std::fmod(to, duration);
            from = 0.0f;
        }
        time_ = cycleDone_ ? duration : to;
        if (!cycleDone_) EmitOver(from, to);
    }
    if (cycleDone_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::StepParticles(float seconds) {
    // A zero modifier adds nothing, so the world inverse (of a transform that may move every step) is only
    // found when gravity acts.
    const bool gravityActs = gravityModifier_ != 0.0f;
    Vector3 gravity = kGravity * gravityModifier_;
    if (gravityActs && space_ == ParticleSimulationSpace::Local)
        gravity = transform()->InverseTransformVector(gravity);
    const Vector3 gravityStep = gravity * seconds;
    // Survivors move down over the dead in place; a particle is copied only once one before it has died.
    Particle* out = particles_.data();
    for (Particle& p : particles_) {
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        if (gravityActs) p.velocity += gravityStep;
        p.position += p.velocity * seconds;
        if (out != &p) *out = p;
        ++out;
    }
    particles_.resize(static_cast<std::size_t>(out - particles_.data()));
}

void ParticleSystem::EmitOver(float from, float to) {
    if (!emissionEnabled_) {
        emitDebt_ = 0.0f;
        return;
    }
    const float rate = std::isfinite(rateOverTime_) && rateOverTime_ > 0.0f ? rateOverTime_ : 0.0f;
    emitDebt_ += rate * (to - from);
    const float whole = std::floor(emitDebt_);
    emitDebt_ -= whole;
    int count = static_cast<int>(std::min(whole, 1e6f));
    for (const ParticleBurst& b : bursts_) {
        if (b.time >= from && b.time < to && b.count > 0) count += b.count;
    }
    Emit(count);
}

std::size_t ParticleSystem::SteadyPeak() const {
    // Twice what a steady rate keeps alive over the longest lifetime, with every burst of a cycle, so that
    // the storage reserved up front holds what the system will hold later on (a long race must not
    // reallocate when a system first reaches its usual count there). Settings changed later still grow it
    // geometrically.
    constexpr std::size_t kFloor = 32;
    constexpr double kCeiling = 1 << 20;
    const double rate = std::isfinite(rateOverTime_) && rateOverTime_ > 0.0f ? rateOverTime_ : 0.0;
    const double life =
        std::isfinite(startLifetime_.max) && startLifetime_.max > 0.0f ? startLifetime_.max : 0.0;
    double peak = std::ceil(rate * life);
    for (const ParticleBurst& burst : bursts_)
        peak += std::max(burst.count, 0);
    peak = std::min(2.0 * peak, kCeiling);
    return std::max(kFloor, static_cast<std::size_t>(peak));
}

void ParticleSystem::Reserve() {
    particles_.reserve(std::min(static_cast<std::size_t>(maxParticles_), SteadyPeak()));
}

void ParticleSystem::Emit(int count) {
    const auto room = static_cast<std::size_t>(maxParticles_) > particles_.size()
                          ? static_cast<std::size_t>(maxParticles_) - particles_.size()
                          : 0;
    count = static_cast<int>(std::min(static_cast<std::size_t>(std::max(count, 0)), room));
    // Most steps of a steady rate make nothing; the world pose below is only needed for a new particle.
    if (count == 0) return;
    // Grown ahead, and never past the cap, so that a system reaching a new peak reallocates only now and
    // then.
    const std::size_t needed = particles_.size() + static_cast<std::size_t>(count);
    if (needed > particles_.capacity()) {
        if (particles_.capacity() == 0) Reserve();
        if (needed > particles_.capacity())
            particles_.reserve(std::min(static_cast<std::size_t>(maxParticles_),
                                        std::max(needed, 2 * particles_.capacity())));
    }
    const bool world = space_ == ParticleSimulationSpace::World;
    const Transform* t = transform();
    const Matrix4x4 toWorld = world ? t->localToWorldMatrix() : Matrix4x4::identity();
    auto randomDirection = [this] {
        const float z = NextFloat() * 2.0f - 1.0f;
        const float phi = NextFloat() * 2.0f * Mathf::PI;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return Vector3(r * std::cos(phi), r * std::sin(phi), z);
    };
    for (int i = 0; i < count; ++i) {
        Vector3 position;
        Vector3 direction;
        switch (shape_) {
            case ParticleShape::Point:
                direction = randomDirection();
                break;
            case ParticleShape::Sphere:
                direction = randomDirection();
                position = direction * (std::cbrt(NextFloat()) * shapeRadius_);
                break;
            case ParticleShape::Cone: {
                const float a = NextFloat() * 2.0f * Mathf::PI;
                const float r = std::sqrt(NextFloat());
                const float x = r * std::cos(a);
                const float y = r * std::sin(a);
                const float tilt = std::sin(shapeAngle_ * Mathf::Deg2Rad);
                position = Vector3(x * shapeRadius_, y * shapeRadius_, 0.0f);
                direction = Vector3(x * tilt, y * tilt, std::cos(shapeAngle_ * Mathf::Deg2Rad)).normalized();
                break;
            }
            case ParticleShape::Box:
                position =
                    Vector3((NextFloat() - 0.5f) * shapeBoxSize_.x, (NextFloat() - 0.5f) * shapeBoxSize_.y,
                            (NextFloat() - 0.5f) * shapeBoxSize_.z);
                direction = Vector3::forward();
                break;
        }
        Particle p;
        p.lifetime = Draw(startLifetime_);
        const float speed = Draw(startSpeed_);
        p.startSize = Draw(startSize_);
        p.startColor = startColor_;
        if (world) {
            p.position = toWorld.MultiplyPoint3x4(position);
            p.velocity = t->TransformDirection(direction) * speed;
        } else {
            p.position = position;
            p.velocity = direction * speed;
        }
        if (p.lifetime > 0.0f) particles_.push_back(p);
    }
}

Bounds ParticleSystem::CollectRenderParticles(std::vector<RenderParticle>& out) const {
    return CollectRenderParticles(out, transform()->localToWorldMatrix());
}

Bounds ParticleSystem::CollectRenderParticles(std::vector<RenderParticle>& out,
                                              const Matrix4x4& localToWorld) const {
    const bool local = space_ == ParticleSimulationSpace::Local;
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    Vector3 hi = -lo;
    for (const Particle& p : particles_) {
        const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
        RenderParticle r;
        r.position = local ? localToWorld.MultiplyPoint3x4(p.position) : p.position;
        r.size = p.startSize * sizeOverLifetime_.Evaluate(t, 1.0f);
        r.color = Color32(p.startColor * colorOverLifetime_.Evaluate(t, Color::white()));
        const float half = std::fabs(r.size) * 0.5f;
        lo = Vector3::Min(lo, r.position - Vector3(half, half, half));
        hi = Vector3::Max(hi, r.position + Vector3(half, half, half));
        out.push_back(r);
    }
    Bounds b(localToWorld.MultiplyPoint3x4(Vector3::zero()), Vector3::zero());
    if (!particles_.empty()) b.SetMinMax(lo, hi);
    return b;
}

}  // namespace Engine
