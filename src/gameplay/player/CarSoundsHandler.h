#pragma once
// Every car's sounds: the engine, whose pitch follows throttle, speed, sliding and air time and
// whose volume fades in and out with the race; one-shot crash and landing sounds; switched
// nitro, burnout and drift sounds. It sits on the car's root; the sources are its authored
// children. One-shots and switched sounds play only while the car races and sound is on.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

#include <vector>

namespace TorvaneArcadeRacing::Gameplay::Player {

class SphereController;

class CarSoundsHandler : public Engine::Component {
public:
    Engine::Ref<SphereController> sphereController;
    std::vector<Engine::AudioClipPtr> carBasedEngineSounds;  // per car catalogue index
    std::vector<Engine::AudioClipPtr> botBasedEngineSounds;  // per bot car index
    std::vector<Engine::AudioClipPtr> carBasedDriftSounds;   // per car catalogue index
    Engine::Ref<Engine::AudioSource> engineSound, driftSound, nitroSound, brakeSound, crashSound, landingSound;
    Engine::Ref<Engine::AudioSource> scrapeSound;  // the underbody grinding on the road
    float engineMaxVolume = 0.5f;
    float engineHighSpeedPitch = 1.0f;
    float engineLowSpeedPitch = 0.5f;
    bool canPlay = false;

    void SetEngineSoundClip(int carIndex, bool isBot);
    void PlayCrashSound();
    void PlayLandingSound();
    // The floor scraping the road (the car body's underbody trigger).
    void PlayScrapeSound();
    void PlayNitroSound();
    void StopNitroSound();
    void PlayBurnoutSound(bool play);
    void PlayDriftSound(bool play);

    // The engine's target pitch factor: 0.5 throttle + 0.5 speed − 0.15 slide − 0.15 in the
    // air; not clamped.
    static float PitchFactor(float accelInput, float speedMultiplier, float sideSpeedMultiplier, bool onGround);
    bool isNitroSoundPlaying() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool IsRacing() const;
    bool CanPlayNow() const;
    static void Restart(Engine::AudioSource* source);
    static void Switch(Engine::AudioSource* source, bool play);
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
