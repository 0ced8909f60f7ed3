/*
 * Finds a car's particle systems and trails by child name and starts, stops or scales them on
 * request. FindParticlesReference has to run for a model before the other calls can reach its
 * effects; it also records the emission rates that later calls scale from. The on/off switches
 * look at an effect's own state before acting, so repeating a call with the same value does not
 * restart anything. Nitro works differently: SetNitro starts a sequence that lives over several
 * frames and rewrites both flame rates on each of them.
 */
#include "gameplay/player/PlayerParticlesController.h"

#include "core/GameplayManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <string>

namespace TorvaneArcadeRacing::Gameplay::Player {

using Singletons::GameplayManager;
using Singletons::RaceStatus;
namespace Math = Engine::Math;

namespace {

// Gives null both when the child is missing and when it lacks the component, so a model may leave
// an effect out.
template <class T>
T* FindEffect(Engine::Transform& carTrans, const char* childName) {
    Engine::Transform* child = GameplayManager::FindChildRecursive(&carTrans, childName);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}

// A missing effect reads as rate 0, and the callers store that 0 over the default in the header.
float ConstantRate(const Engine::ParticleSystem* effect) {
    return effect ? effect->emission.rateOverTime.constant() : 0.0f;
}

void SetConstantRate(Engine::ParticleSystem* effect, float rate) {
    if (effect) effect->emission.rateOverTime = rate;
}

void SetEmitting(Engine::TrailRenderer* trail, bool emitting) {
    if (trail) trail->emitting = emitting;
}

// Plays from empty when turned on while idle; stops and clears when turned off while playing.
void SwitchParticles(Engine::ParticleSystem* effect, bool active) {
    if (!effect) return;
    if (active && !effect->isPlaying())
        GameplayManager::PlayParticles(effect);
    else if (!active && effect->isPlaying())
        GameplayManager::StopParticles(effect);
}

}  // namespace

// ---- binding ------------------------------------------------------------------------------

void PlayerParticlesController::FindParticlesReference(Engine::Transform& carTrans, bool isBot) {
    using Engine::ParticleSystem;
    using Engine::TrailRenderer;
    // For a bot this block is skipped, so its nitro, tire and landing references keep whatever
    // they held before.
    if (!isBot) {
        nitro1Particle = FindEffect<ParticleSystem>(carTrans, "Nitro1");
        nitro2Particle = FindEffect<ParticleSystem>(carTrans, "Nitro2");
        tireSmokeRL = FindEffect<ParticleSystem>(carTrans, "TireSmokeRL");
        tireSmokeRR = FindEffect<ParticleSystem>(carTrans, "TireSmokeRR");
        landSpark = FindEffect<ParticleSystem>(carTrans, "Jump_CarSpark");
        tireSkidRL = FindEffect<TrailRenderer>(carTrans, "TireSkidRL");
        tireSkidRR = FindEffect<TrailRenderer>(carTrans, "TireSkidRR");
        // The rates are read right after binding because NitroRamp later overwrites the systems'
        // own emission rates, and the authored values could not be read back from them.
        ReadNitroRates();
        ReadSpeedLineRates();
    }
    crashFire = FindEffect<ParticleSystem>(carTrans, "HitEffectFire");
    crashSpark = FindEffect<ParticleSystem>(carTrans, "HitEffectSpark");
    hitSpark = FindEffect<ParticleSystem>(carTrans, "Car_Spark");
    tailTrailL = FindEffect<TrailRenderer>(carTrans, "TailTrailL");
    tailTrailR = FindEffect<TrailRenderer>(carTrans, "TailTrailR");
}

void PlayerParticlesController::ReadNitroRates() {
    // Without the first flame both recorded rates stay as they are. With it, a missing second
    // flame records 0.
    if (!nitro1Particle) return;
    // The authored rates are the full strength the ramp climbs to.
    nitro1EmissionRate = ConstantRate(nitro1Particle.Get());
    nitro2EmissionRate = ConstantRate(nitro2Particle.Get());
}

void PlayerParticlesController::ReadSpeedLineRates() {
    if (!speedLines) return;
    speedLinesEmissionRate = ConstantRate(speedLines.Get());
    speedSmokeEmissionRate = ConstantRate(speedSmoke.Get());
}

// ---- level switches -----------------------------------------------------------------------

void PlayerParticlesController::SetTailLightTrail(bool active) {
    Engine::TrailRenderer* left = tailTrailL.Get();
    // The left trail stands for the pair: its state alone decides, so without it the right one is
    // never switched. Both must change together, since a right trail that got out of step would
    // not be noticed here.
    if (!left || left->emitting == active) return;
    SetEmitting(left, active);
    SetEmitting(tailTrailR.Get(), active);
}

void PlayerParticlesController::StartTireTrail(bool active) {
    Engine::TrailRenderer* left = tireSkidRL.Get();
    if (!left || left->emitting == active) return;
    SetEmitting(left, active);
    SetEmitting(tireSkidRR.Get(), active);
}

void PlayerParticlesController::PlayDriftSmoke(bool active, float /*speedMultiplier*/) {
    Engine::ParticleSystem* left = tireSmokeRL.Get();
    if (!left) return;
    // Starting only from idle keeps a long drift from replaying the smoke on each call. The left
    // wheel again decides for both.
    if (active && !left->isPlaying()) {
        GameplayManager::PlayParticles(left);
        GameplayManager::PlayParticles(tireSmokeRR.Get());
    } else if (!active && left->isPlaying()) {
        GameplayManager::StopParticles(left);
        GameplayManager::StopParticles(tireSmokeRR.Get());
    }
}

void PlayerParticlesController::PlayCrashEffect(bool active) {
    SwitchParticles(crashFire.Get(), active);
}

void PlayerParticlesController::ShowSpeedLines(float speedMultiplier, bool status) {
    // The rates follow the multiplier on every call, whatever the status. They are worked out from
    // the recorded rates, not the current ones, so repeated calls do not compound: with 30 and 15
    // recorded, a multiplier of 0.5 sets 15 and 7.5 each time.
    SetConstantRate(speedLines.Get(), speedLinesEmissionRate * speedMultiplier);
    SetConstantRate(speedSmoke.Get(), speedSmokeEmissionRate * speedMultiplier);
    SwitchParticles(speedLineParticle.Get(), status);
}

// ---- one-shot effects ---------------------------------------------------------------------

void PlayerParticlesController::PlaySpark(const Engine::Vector3& position, bool justSpark) {
    Engine::ParticleSystem* crash = crashSpark.Get();
    Engine::ParticleSystem* scrape = hitSpark.Get();
    // A spark left over from an earlier contact is cut off, whichever kind it is, so the new one
    // starts afresh and the two kinds do not overlap.
    if ((crash && crash->isPlaying()) || (scrape && scrape->isPlaying())) {
        GameplayManager::StopParticles(crash);
        GameplayManager::StopParticles(scrape);
    }
    if (crash) crash->transform().SetPosition(position);
    // Scrape sparks stay where they are mounted under the car; crash sparks go to the contact.
    GameplayManager::PlayParticles(justSpark ? scrape : crash);
}

void PlayerParticlesController::PlayLandingSpark() {
    GameplayManager::PlayParticles(landSpark.Get());
}

// ---- nitro --------------------------------------------------------------------------------

void PlayerParticlesController::SetNitro(bool active) {
    // Two live ramps would both write the same emission rates every frame, so the old one is
    // stopped before the new one starts.
    if (nitroRamp_.IsRunning()) nitroRamp_.Stop();
    nitroRamp_ = StartSequence(NitroRamp(active));
}

Engine::Sequence PlayerParticlesController::NitroRamp(bool active) {
    float start1 = 0.0f, start2 = 0.0f, target1 = nitro1EmissionRate, target2 = nitro2EmissionRate;
    float duration = kNitroRampUpSeconds;
    if (active) {
        GameplayManager::PlayParticles(nitro1Particle.Get());
        GameplayManager::PlayParticles(nitro2Particle.Get());
    } else {
        start1 = nitro1EmissionRate;
        start2 = nitro2EmissionRate;
        target1 = target2 = 0.0f;
        // The race status is read once, as the ramp begins; a crash later on does not shorten this
        // ramp by itself.
        duration = GameplayManager::raceStatus == RaceStatus::Crashed ? kNitroRampDownCrashedSeconds
                                                                      : kNitroRampDownSeconds;
    }
    SetNitroRates(start1, start2);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // Time is added before the first wait, so the rates move in the very first frame. Halfway
        // through a ramp up, at 0.325 of 0.65 s, t is 0.5 and recorded rates of 100 and 200 give
        // 50 and 100. The clamp keeps the last step from overshooting.
        elapsed += Engine::Time::deltaTime();
        const float t = Math::Clamp01(elapsed / duration);
        SetNitroRates(start1 + t * (target1 - start1), start2 + t * (target2 - start2));
        co_await Engine::NextFrame();
    }
    SetNitroRates(target1, target2);
    // Reached only when the ramp runs to its end: one cancelled at the wait above leaves the
    // systems playing for the ramp that replaces it.
    if (!active && nitro1Particle && nitro1Particle->isPlaying()) {
        GameplayManager::StopParticles(nitro1Particle.Get());
        GameplayManager::StopParticles(nitro2Particle.Get());
    }
}

void PlayerParticlesController::SetNitroRates(float rate1, float rate2) {
    SetConstantRate(nitro1Particle.Get(), rate1);
    SetConstantRate(nitro2Particle.Get(), rate2);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
