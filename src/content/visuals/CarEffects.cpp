/*
 * Builds the particle systems and trails a car carries, choosing each look by the exact name of
 * the node it goes on. AddParticles makes a looping, silent system through NewSystem and then lets
 * one recipe function overwrite what differs, so a recipe states only its departures from those
 * defaults. AddTrail configures a trail renderer directly, and AddSpeedLines builds a small
 * hierarchy of emitters and hands their addresses to the player's effects controller. Materials
 * come from two helpers that create each one once, so all cars share them.
 */
#include "content/visuals/CarEffects.h"

#include "gameplay/player/PlayerParticlesController.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"

namespace Content::Visuals {

namespace {

using Engine::Color;
using Engine::Gradient;
using Engine::GradientKey;
using Engine::LinearCurve;
using Engine::ParticleSystem;

// Both materials are function statics, built together on the first call and kept until the program
// ends. Every system using one holds the same object, so a change to its texture or colour would
// show on all cars at once.
Engine::MaterialPtr ParticleMaterial(bool additive) {
    static const Engine::MaterialPtr glow = [] {
        auto m = Engine::Material::Create("Particles/Additive", "CarEffectGlow");
        m->SetMainTexture(Engine::Texture::SoftCircle());
        return m;
    }();
    static const Engine::MaterialPtr soft = [] {
        auto m = Engine::Material::Create("Particles/Alpha", "CarEffectSmoke");
        m->SetMainTexture(Engine::Texture::SoftCircle());
        return m;
    }();
    return additive ? glow : soft;
}

// Shared in the same way as the particle materials, but with no texture set: a trail gets its look
// from its width and colour gradient alone.
Engine::MaterialPtr TrailMaterial(bool additive) {
    static const Engine::MaterialPtr light = Engine::Material::Create("Particles/Additive", "CarLightTrail");
    static const Engine::MaterialPtr skid = Engine::Material::Create("Particles/Alpha", "CarSkidMark");
    return additive ? light : skid;
}

// Has to run before a recipe, because the recipes rely on these values and some replace them:
// Sparks turns looping off, while NitroFlame and RearwardEmitter switch to local space.
ParticleSystem& NewSystem(Engine::GameObject& node) {
    auto* ps = node.AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = true;
    // In world space a particle stays where it was emitted while the car drives on, which is what
    // leaves smoke and sparks behind it.
    ps->main.simulationSpace = Engine::ParticleSystemSimulationSpace::World;
    return *ps;
}

// Two exhaust flames: a white-hot core turning electric blue and gone in a fraction of a second,
// stretched along their speed so that they read as jets rather than puffs.
void NitroFlame(ParticleSystem& ps) {
    // Replaces the world space set by NewSystem, so the jet stays attached to the exhaust; in
    // world space a fast car would drive away from its own flames.
    ps.main.simulationSpace = Engine::ParticleSystemSimulationSpace::Local;
    ps.main.startLifetime = {0.12f, 0.24f};
    ps.main.startSpeed = {7.0f, 11.0f};
    ps.main.startSize = {0.35f, 0.55f};
    ps.main.startColor = {Color(0.55f, 0.8f, 1.0f), Color(0.9f, 0.97f, 1.0f)};
    // Leaves ample headroom: 140 particles a second living at most 0.24 s is about 34 alive at
    // once. Raise this with the rate or the lifetime if their product ever comes near 120, or
    // emission will be cut short.
    ps.main.maxParticles = 120;
    ps.emission.rateOverTime = 140.0f;
    ps.shape.shapeType = Engine::ParticleSystemShapeType::Cone;
    ps.shape.angle = 6.0f;
    ps.shape.radius = 0.06f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient({{0.0f, Color(1.0f, 1.0f, 1.0f, 1.0f)},
                                           {0.2f, Color(0.4f, 0.7f, 1.0f, 0.95f)},
                                           {0.6f, Color(0.15f, 0.3f, 1.0f, 0.6f)},
                                           {1.0f, Color(0.1f, 0.1f, 0.8f, 0.0f)}});
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = LinearCurve({{0.0f, 1.0f}, {1.0f, 0.35f}});
    ps.renderer.material = ParticleMaterial(true);
    ps.renderer.renderMode = Engine::ParticleSystemRenderMode::Stretch;
    ps.renderer.lengthScale = 1.5f;
    ps.renderer.velocityScale = 0.05f;
}

// Thick white drift smoke that billows up and out behind the rear wheels.
void TireSmoke(ParticleSystem& ps) {
    ps.main.startLifetime = {0.8f, 1.4f};
    ps.main.startSpeed = {0.6f, 1.6f};
    ps.main.startSize = {0.7f, 1.2f};
    ps.main.startColor = {Color(0.92f, 0.92f, 0.94f, 0.55f), Color(1.0f, 1.0f, 1.0f, 0.7f)};
    // A negative modifier turns gravity into a gentle lift, so the smoke rises instead of settling
    // on the road.
    ps.main.gravityModifier = -0.05f;
    // At 28 a second and at most 1.4 s of life, about 39 puffs are alive per wheel, half of this
    // cap.
    ps.main.maxParticles = 80;
    ps.emission.rateOverTime = 28.0f;
    ps.shape.shapeType = Engine::ParticleSystemShapeType::Cone;
    ps.shape.angle = 30.0f;
    ps.shape.radius = 0.2f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color =
        Gradient({{0.0f, Color(1, 1, 1, 0.8f)}, {0.5f, Color(1, 1, 1, 0.45f)}, {1.0f, Color(1, 1, 1, 0.0f)}});
    ps.sizeOverLifetime.enabled = true;
    // Each puff grows more than fourfold over its life while the gradient above fades it out, so
    // the cloud thins as it spreads instead of vanishing at full density.
    ps.sizeOverLifetime.size = LinearCurve({{0.0f, 0.6f}, {1.0f, 2.6f}});
    ps.renderer.material = ParticleMaterial(false);
}

// Flames licking up from the bonnet of a wrecked car: yellow at the root, through orange to a
// dark red that fades into the air.
void CrashFire(ParticleSystem& ps) {
    ps.main.startLifetime = {0.45f, 0.85f};
    ps.main.startSpeed = {0.6f, 1.6f};
    ps.main.startSize = {0.5f, 0.95f};
    ps.main.startColor = {Color(1.0f, 0.85f, 0.3f), Color(1.0f, 0.6f, 0.15f)};
    // A stronger lift than the tyre smoke has, since the start speed is no higher and the flames
    // must still climb.
    ps.main.gravityModifier = -0.35f;
    // 55 a second for at most 0.85 s keeps about 47 flames alive, well under the cap.
    ps.main.maxParticles = 90;
    ps.emission.rateOverTime = 55.0f;
    ps.shape.shapeType = Engine::ParticleSystemShapeType::Sphere;
    ps.shape.radius = 0.45f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient({{0.0f, Color(1.0f, 0.95f, 0.55f, 1.0f)},
                                           {0.35f, Color(1.0f, 0.5f, 0.1f, 0.9f)},
                                           {0.75f, Color(0.7f, 0.12f, 0.05f, 0.5f)},
                                           {1.0f, Color(0.2f, 0.05f, 0.05f, 0.0f)}});
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = LinearCurve({{0.0f, 0.7f}, {0.4f, 1.0f}, {1.0f, 0.3f}});
    ps.renderer.material = ParticleMaterial(true);
}

// A short shower of hot streaks that fall away under gravity.
void Sparks(ParticleSystem& ps, int count, Engine::ParticleSystemShapeType shape, float angle) {
    // Overrides the looping default: one Play gives one shower, and the controller must play the
    // system again for the next.
    ps.main.loop = false;
    ps.main.duration = 0.3f;
    ps.main.startLifetime = {0.25f, 0.55f};
    ps.main.startSpeed = {5.0f, 11.0f};
    ps.main.startSize = {0.05f, 0.1f};
    ps.main.startColor = {Color(1.0f, 0.95f, 0.6f), Color(1.0f, 0.65f, 0.2f)};
    ps.main.gravityModifier = 1.2f;
    // Room for two showers at once. A spark can live 0.55 s but the system runs only 0.3 s, so a
    // second hit can come while the first sparks still fly; with a count of 40 the cap is 80 and
    // the second burst is not starved.
    ps.main.maxParticles = count * 2;
    // No steady stream: all the sparks come from the burst at time zero on the next line.
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {Engine::ParticleBurst{0.0f, count, 1, 0.01f}};
    ps.shape.shapeType = shape;
    // Matters to the cone only; the callers that ask for a sphere or a hemisphere pass 0.
    ps.shape.angle = angle;
    ps.shape.radius = 0.15f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient({{0.0f, Color(1, 1, 0.85f, 1)},
                                           {0.6f, Color(1, 0.55f, 0.1f, 1)},
                                           {1.0f, Color(0.9f, 0.2f, 0.05f, 0)}});
    ps.renderer.material = ParticleMaterial(true);
    ps.renderer.renderMode = Engine::ParticleSystemRenderMode::Stretch;
    ps.renderer.lengthScale = 3.0f;
    ps.renderer.velocityScale = 0.04f;
}

// Fallback for names without a recipe. It sets no colour, cap or shape, so those stay at the
// engine's defaults, and looping and world space stay as NewSystem left them.
void Puff(ParticleSystem& ps) {
    ps.main.startLifetime = 0.6f;
    ps.main.startSpeed = 1.0f;
    ps.main.startSize = 0.4f;
    ps.emission.rateOverTime = 10.0f;
    ps.renderer.material = ParticleMaterial(false);
}

// Emitters ride with the car (local space) and face backwards, so what they emit streams past
// it at speed. Each lives out its lifetime before it reaches the chase camera behind the car.
ParticleSystem& RearwardEmitter(Engine::GameObject& parent, const char* name, Engine::Vector3 at) {
    // Gives the emitter a node of its own, because its offset and its backward turn must not move
    // the parent or the other emitter beside it.
    Engine::GameObject* node = Engine::GameObject::CreateChild(parent.transform(), name);
    node->transform().SetLocalPosition(at);
    // Half a turn about the vertical axis points the emission direction from ahead of the car
    // towards its tail.
    node->transform().SetLocalRotation(Engine::Math::Euler(0.0f, 180.0f, 0.0f));
    ParticleSystem& ps = NewSystem(*node);
    ps.main.simulationSpace = Engine::ParticleSystemSimulationSpace::Local;
    // Only the shape is chosen here. The box size, speed and lifetime come from the recipe the
    // caller runs next, so an emitter is not complete until then.
    ps.shape.shapeType = Engine::ParticleSystemShapeType::Box;
    return ps;
}

// Thin white streaks in a wide band from the verges to well above the car; the middle of the
// road ahead stays clear because they start high and out to the sides.
void SpeedStreaks(ParticleSystem& ps) {
    // With the node 5 up and 24 ahead, this box spans heights 2.5 to 7.5 and 12 to either side. A
    // streak from its centre travels at most 60 x 0.45 = 27, ending about 3 behind the car's
    // origin; a longer life or a higher speed carries it further towards the camera.
    ps.shape.boxSize = {24.0f, 5.0f, 10.0f};
    ps.main.startLifetime = {0.35f, 0.45f};
    ps.main.startSpeed = {50.0f, 60.0f};
    ps.main.startSize = {0.06f, 0.1f};
    ps.main.startColor = {Color(1.0f, 1.0f, 1.0f, 0.55f), Color(0.85f, 0.95f, 1.0f, 0.8f)};
    // 70 a second for at most 0.45 s is about 32 streaks alive, so the cap is not reached.
    ps.main.maxParticles = 80;
    ps.emission.rateOverTime = 70.0f;
    ps.colorOverLifetime.enabled = true;
    // Alpha starts and ends at zero, so streaks neither pop into view ahead of the car nor blink
    // out beside it.
    ps.colorOverLifetime.color = Gradient(
        {{0.0f, Color(1, 1, 1, 0)}, {0.25f, Color(1, 1, 1, 1)}, {0.8f, Color(1, 1, 1, 0.8f)}, {1.0f, Color(1, 1, 1, 0)}});
    ps.renderer.material = ParticleMaterial(true);
    ps.renderer.renderMode = Engine::ParticleSystemRenderMode::Stretch;
    ps.renderer.lengthScale = 2.0f;
    ps.renderer.velocityScale = 0.06f;
}

// A faint haze skimming back along the road surface on both sides of the car.
void SpeedHaze(ParticleSystem& ps) {
    // The node sits 0.4 up, so a box 0.6 high covers 0.1 to 0.7 above the car's origin and hugs
    // the road. The longest run is 40 x 0.5 = 20 from 18 ahead, ending about 2 behind the origin.
    ps.shape.boxSize = {16.0f, 0.6f, 6.0f};
    ps.main.startLifetime = {0.35f, 0.5f};
    ps.main.startSpeed = {30.0f, 40.0f};
    ps.main.startSize = {1.2f, 2.2f};
    ps.main.startColor = {Color(1.0f, 1.0f, 1.0f, 0.1f), Color(0.95f, 0.97f, 1.0f, 0.18f)};
    // Few but large: 24 a second for at most 0.5 s is 12 alive.
    ps.main.maxParticles = 30;
    ps.emission.rateOverTime = 24.0f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color =
        Gradient({{0.0f, Color(1, 1, 1, 0)}, {0.3f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    ps.renderer.material = ParticleMaterial(false);
}

}  // namespace

void CarEffects::AddSpeedLines(Engine::GameObject& effectsObject,
                               TorvaneArcadeRacing::Gameplay::Player::PlayerParticlesController& effects) {
    // The parent carries no particles of its own: it switches the two below with it.
    Engine::GameObject* node = Engine::GameObject::CreateChild(effectsObject.transform(), "SpeedLineParticle");
    // The root is a particle system, not a bare node, because the controller holds it as one in
    // speedLineParticle.
    ParticleSystem& root = NewSystem(*node);
    // Emission off and a cap of zero both keep the root from drawing anything, even while it is
    // playing.
    root.emission.enabled = false;
    root.main.maxParticles = 0;
    ParticleSystem& streaks = RearwardEmitter(*node, "SpeedLines", {0.0f, 5.0f, 24.0f});
    SpeedStreaks(streaks);
    ParticleSystem& haze = RearwardEmitter(*node, "SpeedSmoke", {0.0f, 0.4f, 18.0f});
    SpeedHaze(haze);
    // The controller receives the addresses of components that live on the nodes just created, so
    // they are valid only as long as those nodes are.
    effects.speedLineParticle = &root;
    effects.speedLines = &streaks;
    effects.speedSmoke = &haze;
}

// Names are compared exactly, including case, so a renamed node silently falls through to Puff.
// Left and right nodes share a recipe and differ only in where the model places them. Each call
// adds another system, so call it once per node.
void CarEffects::AddParticles(Engine::GameObject& node, std::string_view name) {
    ParticleSystem& ps = NewSystem(node);
    if (name == "Nitro1" || name == "Nitro2")
        NitroFlame(ps);
    else if (name == "TireSmokeRL" || name == "TireSmokeRR")
        TireSmoke(ps);
    else if (name == "HitEffectFire")
        CrashFire(ps);
    else if (name == "HitEffectSpark")
        Sparks(ps, 40, Engine::ParticleSystemShapeType::Sphere, 0.0f);
    else if (name == "Car_Spark")
        Sparks(ps, 24, Engine::ParticleSystemShapeType::Cone, 35.0f);
    else if (name == "Jump_CarSpark")
        Sparks(ps, 60, Engine::ParticleSystemShapeType::Hemisphere, 0.0f);
    else
        Puff(ps);
}

// Unlike AddParticles there is no neutral fallback: any name other than the two tail trails gets a
// skid mark.
void CarEffects::AddTrail(Engine::GameObject& node, std::string_view name) {
    auto* trail = node.AddComponent<Engine::TrailRenderer>();
    trail->emitting = false;
    trail->shadowCastingMode = Engine::ShadowCastingMode::Off;
    trail->receiveShadows = false;
    if (name == "TailTrailL" || name == "TailTrailR") {
        // Streaks of the tail lights: short, bright, tapering to nothing.
        trail->time = 0.35f;
        // A new point is laid only after this much movement. At 40 units a second the 0.35 s trail
        // is 14 long and needs at most about 56 points.
        trail->minVertexDistance = 0.25f;
        trail->startWidth = 0.11f;
        trail->endWidth = 0.0f;
        trail->colorGradient = Gradient({{0.0f, Color(1.0f, 0.25f, 0.2f, 0.6f)},
                                         {0.5f, Color(1.0f, 0.05f, 0.05f, 0.3f)},
                                         {1.0f, Color(0.6f, 0.0f, 0.0f, 0.0f)}});
        trail->SetSharedMaterial(TrailMaterial(true));
    } else {
        // Rubber left on the asphalt: dark, tyre-wide, fading over a few seconds.
        trail->time = 2.5f;
        // The mark lives far longer than the light streak: at 40 units a second 2.5 s is 100 long,
        // up to about 333 points per wheel. A smaller spacing raises that count in proportion.
        trail->minVertexDistance = 0.3f;
        trail->startWidth = 0.3f;
        // Almost the same as the start width, so the mark keeps its tyre width and disappears
        // through the alpha in the gradient alone.
        trail->endWidth = 0.28f;
        trail->colorGradient =
            Gradient({{0.0f, Color(0.04f, 0.04f, 0.04f, 0.7f)}, {1.0f, Color(0.04f, 0.04f, 0.04f, 0.0f)}});
        trail->SetSharedMaterial(TrailMaterial(false));
    }
}

}  // namespace Content::Visuals
