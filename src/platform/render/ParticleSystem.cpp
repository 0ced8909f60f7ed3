/*
 * Runs the life of a particle system: playback control, emission, motion and removal. LateUpdate
 * scales the frame time and hands it to Advance, which first moves the living particles and then
 * emits new ones through EmitOverTime, Emit and SpawnOne. The playback clock, the fractional
 * emission count and the finished burst cycles belong together and are reset together. Stopping
 * ends emission while particles already alive keep ageing, unless they are cleared.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <cmath>

namespace Engine {
namespace {
constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
constexpr float kSimulateStep = 0.02f;

// Descends into children without a ParticleSystem too, so systems deeper in the hierarchy are
// still reached.
template <class Fn>
void VisitChildren(Transform& parent, Fn& fn) {
    for (Transform* child : parent.children()) {
        if (auto* ps = child->gameObject().GetComponent<ParticleSystem>()) fn(*ps);
        VisitChildren(*child, fn);
    }
}
}  // namespace

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) {
    fn(*this);
    if (withChildren) VisitChildren(transform(), fn);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        if (ps.state_ == State::Playing) return;
        // Starting from Stopped begins a new run; from Paused the clock and counters carry on
        // where they were.
        if (ps.state_ == State::Stopped) {
            ps.time_ = 0.0f;
            ps.emitAccumulator_ = 0.0f;
            ps.burstCyclesDone_.assign(ps.emission.bursts.size(), 0);
        }
        ps.state_ = State::Playing;
        ps.emitting_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& ps) {
        ps.state_ = State::Stopped;
        ps.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // A stopped system is left alone, so its remaining particles go on ageing.
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

// Leaves state_ untouched; Simulate sets it right after.
void ParticleSystem::Restart() {
    particles_.clear();
    time_ = 0.0f;
    emitAccumulator_ = 0.0f;
    burstCyclesDone_.assign(emission.bursts.size(), 0);
    emitting_ = true;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForEach(withChildren, [t, restart](ParticleSystem& ps) {
        if (restart || ps.state_ == State::Stopped) ps.Restart();
        // Advance does nothing while paused, so the state has to be Playing during the steps.
        ps.state_ = State::Playing;
        // Fixed steps keep motion and emission close to normal play: t = 0.05 runs as 0.02, 0.02
        // and 0.01. The small threshold ignores rounding leftovers.
        for (float left = std::max(t, 0.0f); left > 1e-6f; left -= kSimulateStep)
            ps.Advance(std::min(left, kSimulateStep));
        // A non-looping system may have finished inside the simulated time.
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

// Also works while stopped or paused, as it does not look at the state; SpawnOne enforces the
// particle limit.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::LateUpdate() {
    float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The speed scales ageing, motion and emission alike; at 0 the system stands still.
    Advance(dt * main.simulationSpeed);
}

void ParticleSystem::Advance(float dt) {
    if (state_ == State::Paused || dt <= 0.0f) return;
    // Runs before emission, so particles born in this step start at age 0.
    UpdateParticles(dt);
    // A stopped system gets this far, which lets its last particles live out their time.
    if (state_ != State::Playing) return;
    if (emitting_) EmitOverTime(dt);
    // A finished one-shot system counts as playing until its last particle is gone.
    if (!emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::UpdateParticles(float dt) {
    Vector3 gravity = kGravity * main.gravityModifier * dt;
    // Particles not in world space store local velocities, so the world-down pull is turned into
    // local axes.
    if (!worldSpace() && main.gravityModifier != 0.0f)
        gravity = transform().InverseTransformDirection(gravity);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();  // order within a system does not matter for drawing
            particles_.pop_back();
            // The index stays put, because the slot now holds the former last particle, which
            // still needs its update.
            continue;
        }
        // Velocity changes before position: from rest with modifier 1 and a step of 0.1, velocity
        // becomes -0.981 and the particle falls 0.0981.
        p.velocity += gravity;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystem::EmitOverTime(float dt) {
    // A one-shot system emits nothing past its duration, even inside a long frame.
    if (!main.loop) dt = std::min(dt, std::max(main.duration - time_, 0.0f));
    time_ += dt;
    if (emission.enabled) {
        // Carries the fraction between steps: a rate of 10 with steps of 0.016 adds 0.16 each
        // time, so the seventh step reaches 1.12, emits one particle and keeps 0.12.
        emitAccumulator_ += std::max(emission.rateOverTime.Evaluate(Random01()), 0.0f) * dt;
        int n = int(emitAccumulator_);
        emitAccumulator_ -= float(n);
        Emit(n);
        // Comes before the wrap below, so bursts due near the end of the cycle still fire.
        EmitBursts();
    }
    if (time_ < main.duration) return;
    if (main.loop && main.duration > 0.0f) {
        // Keeps the overshoot: with duration 5, a time of 5.01 becomes 0.01. Clearing the counts
        // lets bursts at the start of the new cycle fire in this same step.
        time_ = std::fmod(time_, main.duration);
        burstCyclesDone_.assign(emission.bursts.size(), 0);
        if (emission.enabled) EmitBursts();
    } else {
        // Also reached by a looping system whose duration is not positive, which avoids fmod by
        // zero.
        time_ = main.duration;
        emitting_ = false;
    }
}

void ParticleSystem::EmitBursts() {
    // The burst list may be edited during play; existing counts are kept and new entries start at
    // 0.
    if (burstCyclesDone_.size() != emission.bursts.size()) burstCyclesDone_.resize(emission.bursts.size(), 0);
    for (size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& b = emission.bursts[i];
        int& done = burstCyclesDone_[i];
        // Catches up on missed cycles: with time 1, interval 0.5 and three cycles, a clock at 1.6
        // has two due. A cycle counts as done even if the particle limit cut it short.
        while (done < b.cycleCount && time_ >= b.time + float(done) * b.repeatInterval) {
            Emit(b.count);
            ++done;
        }
    }
}

// Returns a value in [0, 1], seeding at the first draw. With a fixed randomSeed, adding or
// reordering draws in SpawnOne changes the resulting particles.
float ParticleSystem::Random01() {
    if (!seeded_) {
        // A randomSeed of 0 means a seed derived from the instance id; setting the lowest bit
        // keeps that seed nonzero.
        rng_.seed(randomSeed ? randomSeed : uint32_t(instanceId() * 2654435761u) | 1u);
        seeded_ = true;
    }
    return float(rng_() - rng_.min()) / float(rng_.max() - rng_.min());
}

void ParticleSystem::SpawnOne() {
    if (main.maxParticles <= 0 || int(particles_.size()) >= main.maxParticles) return;
    // Reserves up to the limit at once, so later spawns do not reallocate unless maxParticles
    // grows.
    if (particles_.capacity() < size_t(main.maxParticles)) particles_.reserve(size_t(main.maxParticles));
    Vector3 pos{0.0f}, dir{0.0f, 0.0f, 1.0f};
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Cone: {
                // The square root spreads points evenly over the disc: a draw of 0.25 gives half
                // the radius, which encloses a quarter of the area.
                float r = shape.radius * std::sqrt(Random01());
                float a = Random01() * 2.0f * Math::Pi;
                Vector3 radial{std::cos(a), std::sin(a), 0.0f};
                pos = radial * r;
                // The clamp below 90 degrees keeps the tangent finite.
                float spread = std::tan(Math::Clamp(shape.angle, 0.0f, 89.0f) * Math::Deg2Rad);
                // Directions lean more towards the rim: at angle 45 and half the radius the tilt
                // is about 27 degrees. With radius 0 a random value takes its place, so the cone
                // still fans out.
                float outward = shape.radius > 0.0f ? r / shape.radius : std::sqrt(Random01());
                dir = Math::Normalize(Vector3(0, 0, 1) + radial * (spread * outward));
                break;
            }
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // Uniform z with a uniform angle gives directions spread evenly over the sphere.
                float z = Random01() * 2.0f - 1.0f;
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) z = std::abs(z);
                float a = Random01() * 2.0f * Math::Pi;
                float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = {s * std::cos(a), s * std::sin(a), z};
                // Starts on the line from the centre along dir, so particles fly outwards.
                pos = dir * (shape.radius * Random01());
                break;
            }
            case ParticleSystemShapeType::Box:
                // Centred on the origin; the direction stays +Z.
                pos = Vector3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) * shape.boxSize;
                break;
            case ParticleSystemShapeType::Point:
                break;
        }
    }
    Particle p;
    p.velocity = dir * main.startSpeed.Evaluate(Random01());
    p.position = pos;
    // Converted once at birth, so later movement of the object does not drag these particles
    // along.
    if (worldSpace()) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(p.velocity);
    }
    p.startColor = main.startColor.Evaluate(Random01());
    p.startSize = main.startSize.Evaluate(Random01());
    // The floor keeps the age / lifetime division in CurrentColor and CurrentSize from dividing by
    // zero.
    p.lifetime = std::max(main.startLifetime.Evaluate(Random01()), 1e-3f);
    particles_.push_back(p);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.startColor;
    // The ratio stays below 1, since UpdateParticles removes a particle once its age reaches its
    // lifetime.
    Color c = colorOverLifetime.color.Evaluate(p.age / p.lifetime);
    return Color(p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b, p.startColor.a * c.a);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    return sizeOverLifetime.enabled ? p.startSize * sizeOverLifetime.size.Evaluate(p.age / p.lifetime)
                                    : p.startSize;
}

void ParticleSystem::OnEnable() {
    RenderRegistry::Get().particleSystems.Add(this);
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    RenderRegistry::Get().particleSystems.Remove(this);
    // Clears particles and leaves the state Stopped, so a later Play starts from time 0.
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

}  // namespace Engine
