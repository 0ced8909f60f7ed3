#pragma once
// CPU-simulated particles drawn as camera-facing quads, one batched draw per system.
//
// States: stopped, playing, paused. Play starts (or resumes) emission; Stop ends emission and,
// with StopEmittingAndClear, removes the live particles too (otherwise they live out their
// lifetime). A non-looping system stops emitting at `duration` and reports playing until its
// last particle dies. Simulate fast-forwards and leaves the system paused; Play resumes it.
// `withChildren` also applies the call to every ParticleSystem below this one's transform.
//
// The particle pool is reserved to `main.maxParticles`; a steady frame allocates nothing.

#include "platform/math/Math.h"
#include "platform/render/Gradient.h"
#include "platform/render/LinearCurve.h"
#include "platform/render/Material.h"
#include "platform/render/MinMaxCurve.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <random>
#include <vector>

namespace Engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemShapeType { Cone, Sphere, Hemisphere, Box, Point };
enum class ParticleSystemRenderMode { Billboard, Stretch };

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    Color startColor;
    float startSize = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem final : public Component {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        MinMaxGradient startColor{Color(1, 1, 1, 1)};
        float gravityModifier = 0.0f;  // times (0, -9.81, 0)
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;  // starts when the component is enabled
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10.0f};  // particles per second; assign a float for a constant
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25.0f;  // cone half-angle, degrees; emission along local +z
        float radius = 1.0f;
        Vector3 boxSize{1.0f};
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        LinearCurve size;
    };
    struct RendererModule {
        bool enabled = true;
        MaterialPtr material;  // empty: soft alpha-blended spots
        ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
        float lengthScale = 2.0f;  // stretch: length = size x lengthScale + speed x velocityScale
        float velocityScale = 0.0f;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    RendererModule renderer;
    uint32_t randomSeed = 0;  // 0: derived from the object, still deterministic

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Restart: back to time 0 with no particles first. Then advance `t` seconds in 0.02 s steps
    // and leave the system paused.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    // Spawns `count` particles now, whatever the state.
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return time_; }

    // Advances by `dt` seconds of this system's time (the frame loop calls it from LateUpdate).
    void Advance(float dt);

    // Renderer side.
    const std::vector<Particle>& particles() const { return particles_; }
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    bool worldSpace() const { return main.simulationSpace == ParticleSystemSimulationSpace::World; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class Fn>
    void ForEach(bool withChildren, Fn&& fn);
    void Restart();
    void UpdateParticles(float dt);
    void EmitOverTime(float dt);
    void EmitBursts();
    void SpawnOne();
    float Random01();

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitAccumulator_ = 0.0f;
    std::vector<int> burstCyclesDone_;
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    bool seeded_ = false;
};

}  // namespace Engine
