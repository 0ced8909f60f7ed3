#include "content/visuals/Fireworks.h"

#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

#include <string>

namespace Content::Visuals {

namespace {

using Engine::Color;
using Engine::Gradient;
using Engine::ParticleSystem;
using Engine::Vector3;
using TorvaneArcadeRacing::Gameplay::Spline::Placement;

// Where each shell bursts, from the finish line: metres beyond it, to its right, above it.
// Well past the parking slots and high, so they are seen over the parked cars and never near
// the finish shot's camera, which stays within about 30 m of the line and 10 m of the road.
struct ShellSpot {
    float along, across, height, delay;
};
constexpr ShellSpot kShells[Fireworks::kShellCount] = {
    {70.0f, -18.0f, 16.0f, 0.0f}, {85.0f, 10.0f, 22.0f, 0.45f}, {62.0f, 24.0f, 13.0f, 0.9f},
    {95.0f, -4.0f, 26.0f, 1.3f},  {78.0f, -30.0f, 19.0f, 1.7f},
};
const Color kFestive[] = {Color(1.0f, 0.25f, 0.3f), Color(1.0f, 0.8f, 0.2f), Color(0.3f, 0.6f, 1.0f),
                          Color(0.4f, 1.0f, 0.45f), Color(0.95f, 0.35f, 1.0f)};

// Blended, not added: over a daytime sky added light burns every colour to white.
Engine::MaterialPtr SparkMaterial() {
    static const Engine::MaterialPtr glow = [] {
        auto m = Engine::Material::Create("Particles/Alpha", "FireworkSpark");
        m->SetMainTexture(Engine::Texture::SoftCircle());
        return m;
    }();
    return glow;
}

Engine::MaterialPtr ConfettiMaterial() {
    static const Engine::MaterialPtr paper = Engine::Material::Create("Particles/Alpha", "Confetti");
    return paper;
}

ParticleSystem& NewSystem(Engine::GameObject& parent, const std::string& name, const Vector3& worldPosition) {
    Engine::GameObject* node = Engine::GameObject::CreateChild(parent.transform(), name);
    node->transform().SetPosition(worldPosition);
    auto* ps = node->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = Engine::ParticleSystemSimulationSpace::World;
    return *ps;
}

// One shell: a ball of streaks flung out at once in its colour, falling and fading; it bursts
// again every cycle, each shell on its own beat.
void Shell(ParticleSystem& ps, float delay, float cycle) {
    ps.main.loop = true;
    ps.main.duration = cycle;
    ps.main.startLifetime = {1.1f, 1.7f};
    ps.main.startSpeed = {9.0f, 14.0f};
    ps.main.startSize = {0.22f, 0.32f};
    ps.main.gravityModifier = 0.3f;
    ps.main.maxParticles = 160;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {Engine::ParticleBurst{delay, 60, 1, 0.01f}};
    ps.shape.shapeType = Engine::ParticleSystemShapeType::Sphere;
    ps.shape.radius = 0.3f;
    ps.colorOverLifetime.enabled = true;
    ps.renderer.material = SparkMaterial();
    ps.renderer.renderMode = Engine::ParticleSystemRenderMode::Stretch;
    ps.renderer.lengthScale = 1.5f;
    ps.renderer.velocityScale = 0.12f;
}

void PaintShell(ParticleSystem& ps, const Color& c) {
    ps.main.startColor = {c, Color::Lerp(c, Color(1, 1, 1), 0.15f)};
    ps.colorOverLifetime.color = Gradient({{0.0f, Color(1, 1, 1, 1)},
                                           {0.5f, Color(0.85f, 0.85f, 0.85f, 0.8f)},
                                           {1.0f, Color(0.5f, 0.5f, 0.5f, 0.0f)}});
}

// Paper flakes drifting down over the parking slots, in two of the palette's colours.
void Confetti(ParticleSystem& ps) {
    ps.main.loop = true;
    ps.main.startLifetime = {3.0f, 4.0f};
    ps.main.startSpeed = {0.5f, 1.5f};
    ps.main.startSize = {0.18f, 0.3f};
    ps.main.gravityModifier = 0.06f;
    ps.main.maxParticles = 240;
    ps.emission.rateOverTime = 50.0f;
    ps.shape.shapeType = Engine::ParticleSystemShapeType::Box;
    ps.shape.boxSize = {30.0f, 30.0f, 3.0f};  // flat, facing down once the node is turned
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color =
        Gradient({{0.0f, Color(1, 1, 1, 0)}, {0.1f, Color(1, 1, 1, 1)}, {0.85f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    ps.renderer.material = ConfettiMaterial();
}

}  // namespace

ParticleSystem* Fireworks::Build(Engine::GameObject& parent, const Placement& finishLine) {
    Engine::GameObject* rootObject = Engine::GameObject::CreateChild(parent.transform(), "CelebrationParticles");
    rootObject->transform().SetPositionAndRotation(finishLine.position, finishLine.rotation);
    auto* root = rootObject->AddComponent<ParticleSystem>();
    // The root only switches its children: it emits nothing of its own.
    root->main.playOnAwake = false;
    root->emission.enabled = false;
    root->main.maxParticles = 0;
    for (int i = 0; i < kShellCount; ++i) {
        const ShellSpot& s = kShells[i];
        const Vector3 at = finishLine.position + finishLine.forward() * s.along + finishLine.right() * s.across +
                           finishLine.up() * s.height;
        Shell(NewSystem(*rootObject, "Shell" + std::to_string(i + 1), at), s.delay, 2.1f + 0.15f * float(i));
    }
    const Vector3 overParking = finishLine.position + finishLine.forward() * 58.0f + finishLine.up() * 14.0f;
    ParticleSystem& confetti = NewSystem(*rootObject, "Confetti", overParking);
    // Emitted along the node's forward: turned to face the ground.
    confetti.transform().SetRotation(Engine::Math::LookRotation(-finishLine.up(), finishLine.forward()));
    Confetti(confetti);
    Paint(*root, std::vector<Color>(std::begin(kFestive), std::end(kFestive)));
    root->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    return root;
}

void Fireworks::Paint(ParticleSystem& root, const std::vector<Color>& palette) {
    if (palette.empty()) return;
    size_t next = 0;
    for (Engine::Transform* child : root.transform().children()) {
        auto* ps = child->gameObject().GetComponent<ParticleSystem>();
        if (!ps) continue;
        const Color& c = palette[next % palette.size()];
        if (child->gameObject().name() == "Confetti")
            ps->main.startColor = {c, palette[(next + 1) % palette.size()]};
        else
            PaintShell(*ps, c);
        ++next;
    }
}

}  // namespace Content::Visuals
