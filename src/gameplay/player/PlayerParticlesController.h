#pragma once
// A car's visual effects, bound by name from its model: tail-light trails, skid trails, drift
// smoke, crash fire, sparks, landing sparks, speed lines and the nitro flames. The body follower
// flips the level switches every frame with the wanted state, so each one only touches an effect
// when that state differs from the effect's own.

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

namespace Engine {
class ParticleSystem;
class TrailRenderer;
class Transform;
}  // namespace Engine

namespace TorvaneArcadeRacing::Gameplay::Player {

class PlayerParticlesController : public Engine::Component {
public:
    static constexpr float kNitroRampUpSeconds = 0.65f;
    static constexpr float kNitroRampDownSeconds = 1.0f;
    // A crash cuts the flames quickly: they must not linger on a car that is being put back.
    static constexpr float kNitroRampDownCrashedSeconds = 0.2f;

    // Authoring references of the player's effects object.
    Engine::Ref<Engine::ParticleSystem> speedLineParticle;
    Engine::Ref<Engine::ParticleSystem> speedLines;
    Engine::Ref<Engine::ParticleSystem> speedSmoke;
    float speedLinesEmissionRate = 30.0f;
    float speedSmokeEmissionRate = 15.0f;
    // Found in the car model.
    Engine::Ref<Engine::ParticleSystem> nitro1Particle;
    Engine::Ref<Engine::ParticleSystem> nitro2Particle;
    float nitro1EmissionRate = 100.0f;
    float nitro2EmissionRate = 200.0f;
    Engine::Ref<Engine::ParticleSystem> tireSmokeRL;
    Engine::Ref<Engine::ParticleSystem> tireSmokeRR;
    Engine::Ref<Engine::ParticleSystem> crashFire;
    Engine::Ref<Engine::ParticleSystem> crashSpark;
    Engine::Ref<Engine::ParticleSystem> hitSpark;
    Engine::Ref<Engine::ParticleSystem> landSpark;
    Engine::Ref<Engine::TrailRenderer> tireSkidRL;
    Engine::Ref<Engine::TrailRenderer> tireSkidRR;
    Engine::Ref<Engine::TrailRenderer> tailTrailL;
    Engine::Ref<Engine::TrailRenderer> tailTrailR;

    // Binds the effects of a newly built model; bots only get crash fire, sparks and tail trails.
    void FindParticlesReference(Engine::Transform& carTrans, bool isBot);

    // Level switches.
    void SetTailLightTrail(bool active);
    void StartTireTrail(bool active);
    // The strength is accepted for the callers' sake; the smoke itself does not vary with it.
    void PlayDriftSmoke(bool active, float speedMultiplier);
    void PlayCrashEffect(bool active);
    void ShowSpeedLines(float speedMultiplier, bool status);

    // One-shot effects.
    void PlaySpark(const Engine::Vector3& position, bool justSpark);
    void PlayLandingSpark();

    // Ramps the nitro flames up (0.65 s) or down (1 s, 0.2 s while crashed), cancelling a
    // running ramp; a ramp down always starts from the full rates.
    void SetNitro(bool active);
    bool IsNitroRampRunning() const { return nitroRamp_.IsRunning(); }

private:
    Engine::Sequence NitroRamp(bool active);
    void SetNitroRates(float rate1, float rate2);
    void ReadNitroRates();
    void ReadSpeedLineRates();

    Engine::SequenceHandle nitroRamp_;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
