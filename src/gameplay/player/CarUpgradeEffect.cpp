/*
 * Fits skin and rim materials to a car and plays a coloured glow on its body material. The first
 * enabling does the setup and remembers the paint colour; TriggerUpgradeEffect then runs Glow as a
 * sequence that fades in, blinks and fades out. Both the end of Glow and OnDisable put the
 * remembered colour back.
 */
#include "gameplay/player/CarUpgradeEffect.h"

#include "platform/render/Renderer.h"
#include "platform/time/Time.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

namespace {
constexpr const char* kEmission = "_EMISSION";
constexpr const char* kEmissionColor = "_EmissionColor";

Engine::Color Scaled(const Engine::Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
}  // namespace

void CarUpgradeEffect::OnEnable() {
    // Setup must run once only: a second pass would double noOfBlinks again and could record a
    // glow colour as the original.
    if (initialised_) return;
    initialised_ = true;
    UpdateCustomization();
    if (Engine::Renderer* body = carRenderer.Get()) {
        carMaterial = body->material();
        // Read after UpdateCustomization, so this is the colour of the fitted skin.
        if (carMaterial) originalColor = carMaterial->color();
    }
    noOfBlinks *= 2;  // each blink is a fall and a rise
}

void CarUpgradeEffect::OnDisable() {
    if (!effectStarted_ || !carMaterial) return;
    // A glow cut short leaves no trace on the paint.
    carMaterial->SetColor(kEmissionColor, Engine::Color(0, 0, 0, 0));
    carMaterial->SetColor(originalColor);
    carMaterial->DisableKeyword(kEmission);
}

void CarUpgradeEffect::UpdateCustomization() {
    if (Engine::Renderer* body = carRenderer.Get(); body && skinMaterial) {
        body->SetSharedMaterial(skinMaterial);
        carMaterial = body->sharedMaterial();
    }
    for (auto& ref : carWheelSet)
        if (Engine::Renderer* wheel = ref.Get(); wheel && skinMaterial) wheel->SetSharedMaterial(1, skinMaterial);
    for (auto& ref : carRimSet)
        if (Engine::Renderer* rim = ref.Get(); rim && rimMaterial) rim->SetSharedMaterial(0, rimMaterial);
}

void CarUpgradeEffect::TriggerUpgradeEffect(int index) {
    Engine::Color color{1, 1, 1, 1};
    if (index == 0) color = upgradeGlowColor;
    if (index == 1) color = unlockGlowColor;
    if (index == 2) color = stageGlowColor;
    // Stopped before the checks below, so two glows never write to the material together, and a
    // request on an inactive car still ends the earlier one. An index other than 0, 1 or 2 glows
    // white.
    StopSequence(effect_);
    if (!carMaterial || !isActiveAndEnabled()) return;
    effectStarted_ = true;
    effect_ = StartSequence(Glow(color));
}

void CarUpgradeEffect::SetIntensity(const Engine::Color& color, float intensity) {
    carMaterial->SetColor(kEmissionColor, Scaled(color, intensity));
}

Engine::Sequence CarUpgradeEffect::Glow(Engine::Color color) {
    carMaterial->SetColor(color);
    carMaterial->EnableKeyword(kEmission);
    for (float elapsed = 0.0f; elapsed <= fadeInDuration;) {
        elapsed += Engine::Time::deltaTime();
        // Elapsed time can step past the duration on the last pass; the clamp holds the glow at
        // its maximum.
        SetIntensity(color, maxGlowIntensity * Engine::Math::Clamp01(elapsed / fadeInDuration));
        co_await Engine::NextFrame();
    }
    // Three blinks were doubled to six halves: 0, 2 and 4 fall, 1, 3 and 5 rise. An even count
    // ends at the maximum, where the fade-out begins. A zero perBlinkDuration skips them all.
    for (int i = 0; i < noOfBlinks; ++i) {
        const bool falling = i % 2 == 0;
        const float from = falling ? maxGlowIntensity : minGlowIntensity;
        const float to = falling ? minGlowIntensity : maxGlowIntensity;
        for (float elapsed = 0.0f; elapsed < perBlinkDuration;) {
            elapsed += Engine::Time::deltaTime();
            SetIntensity(color, Engine::Math::Lerp(from, to, elapsed / perBlinkDuration));
            co_await Engine::NextFrame();
        }
    }
    for (float elapsed = 0.0f; elapsed <= fadeOutDuration;) {
        elapsed += Engine::Time::deltaTime();
        SetIntensity(color, maxGlowIntensity * (1.0f - Engine::Math::Clamp01(elapsed / fadeOutDuration)));
        co_await Engine::NextFrame();
    }
    carMaterial->SetColor(originalColor);
    carMaterial->DisableKeyword(kEmission);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
