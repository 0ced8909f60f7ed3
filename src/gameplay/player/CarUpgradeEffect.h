#pragma once
// The garage's glow on a car model: the paint flares up in a colour that marks the event (an
// upgrade step, an unlock, a completed stage), blinks and fades out again, about 2 s in all.
// It also puts the current skin and rim paints on the model.
//
// The shared skin and rim materials are the ones every car model shows (the paint catalogue's
// current choice); whoever builds the showroom hands them over.

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

#include <vector>

namespace Engine {
class Renderer;
}

namespace TorvaneArcadeRacing::Gameplay::Player {

class CarUpgradeEffect : public Engine::Component {
public:
    Engine::Ref<Engine::Renderer> carRenderer;
    std::vector<Engine::Ref<Engine::Renderer>> carWheelSet;  // second slot is paint
    std::vector<Engine::Ref<Engine::Renderer>> carRimSet;    // first slot is the rim
    Engine::Color upgradeGlowColor{1, 1, 1, 1};
    Engine::Color stageGlowColor{1, 1, 1, 1};
    Engine::Color unlockGlowColor{1, 1, 1, 1};
    float maxGlowIntensity = 5.0f;
    float minGlowIntensity = 4.0f;
    float fadeInDuration = 0.5f;
    float fadeOutDuration = 1.0f;
    int noOfBlinks = 1;
    float perBlinkDuration = 0.25f;
    Engine::MaterialPtr carMaterial;
    Engine::Color originalColor;
    Engine::MaterialPtr skinMaterial;
    Engine::MaterialPtr rimMaterial;

    // 0 upgrade, 1 unlock, 2 stage, anything else white; a running glow starts over.
    void TriggerUpgradeEffect(int index);
    void UpdateCustomization();
    bool isGlowing() const { return effect_.IsRunning(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Sequence Glow(Engine::Color color);
    void SetIntensity(const Engine::Color& color, float intensity);
    void EndGlow();

    bool initialised_ = false;
    Engine::SequenceHandle effect_;
    bool effectStarted_ = false;  // kept after the glow ends, as the deactivation reset needs
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
