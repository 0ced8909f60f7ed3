/*
 * Drives a car's audio sources from its controller and the race status. Update runs the engine's
 * pitch and volume and records in canPlay whether the car is racing; the other sounds check that
 * flag and the sound setting on each request. Clips are chosen separately by car index. Without an
 * engine source Update leaves canPlay untouched, so the other sounds depend on that source being
 * set.
 */
#include "gameplay/player/CarSoundsHandler.h"

#include "audio/SoundManager.h"
#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"
#include "platform/math/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace TorvaneArcadeRacing::Gameplay::Player {

using Singletons::GameplayManager;
using Singletons::RaceStatus;
using Singletons::SoundManager;

void CarSoundsHandler::Awake() {
    if (Engine::AudioSource* s = engineSound.Get()) s->Stop();
    if (Engine::AudioSource* s = crashSound.Get()) s->Stop();
}

void CarSoundsHandler::Start() {
    if (!sphereController) sphereController = GetComponentInChildren<SphereController>(true);
}

void CarSoundsHandler::SetEngineSoundClip(int carIndex, bool isBot) {
    auto pick = [carIndex](const std::vector<Engine::AudioClipPtr>& clips) -> Engine::AudioClipPtr {
        // The sign is tested before the cast, since a negative index would become a huge unsigned
        // one. With three clips, 0 to 2 pick a clip, while -1 and 3 give null.
        return carIndex >= 0 && size_t(carIndex) < clips.size() ? clips[size_t(carIndex)] : nullptr;
    };
    // Bots get an engine clip only; their drift source keeps the clip it has.
    if (isBot) {
        if (Engine::AudioSource* s = engineSound.Get()) s->SetClip(pick(botBasedEngineSounds));
        return;
    }
    if (Engine::AudioSource* s = engineSound.Get()) s->SetClip(pick(carBasedEngineSounds));
    if (Engine::AudioSource* s = driftSound.Get()) s->SetClip(pick(carBasedDriftSounds));
}

float CarSoundsHandler::PitchFactor(float accelInput, float speedMultiplier, float sideSpeedMultiplier,
                                    bool onGround) {
    // Full throttle at full speed on the ground gives 1.0; the same in the air with a full slide
    // gives 0.7.
    return 0.5f * accelInput + 0.5f * speedMultiplier - 0.15f * sideSpeedMultiplier - (onGround ? 0.0f : 0.15f);
}

bool CarSoundsHandler::IsRacing() const {
    const SphereController* car = sphereController.Get();
    if (!car) return false;
    const RaceStatus race = GameplayManager::raceStatus;
    // The player's car follows the shared race status. A bot follows its own once the race has
    // left the grid, so it can keep sounding while the shared status is not Race.
    if (car->IsPlayer()) return race == RaceStatus::Race;
    if (race == RaceStatus::Idle || race == RaceStatus::StartLine) return false;
    const RaceStatus own = car->botStatus;
    return own != RaceStatus::Crashed && own != RaceStatus::Recover && own != RaceStatus::FinishLine;
}

void CarSoundsHandler::Update() {
    Engine::AudioSource* engine = engineSound.Get();
    if (!engine) return;
    const float dt = Engine::Time::deltaTime();
    if (IsRacing()) {
        canPlay = true;
        if (!engine->isPlaying() && SoundManager::IsSoundOn()) engine->Play();
        const SphereController& car = *sphereController;
        const float f = PitchFactor(car.AccelInput, car.SpeedBasedMultiplier, car.sideSpeedBasedMultiplier,
                                    car.PlayerOnGround);
        // With the default pitches, a factor of 0.7 gives 0.85, and -0.15, coasting in the air at
        // no speed, gives 0.425, below the low pitch.
        const float target = engineLowSpeedPitch + (engineHighSpeedPitch - engineLowSpeedPitch) * f;
        // At 0.02 seconds a frame the pitch closes a tenth of the remaining gap.
        engine->pitch = Engine::Math::Lerp(engine->pitch, target, 5.0f * dt);
        // The step is the frame time, so a fade from silence to the default 0.5 takes half a
        // second.
        engine->volume = Engine::Math::StepTowards(engine->volume, engineMaxVolume, dt);
        return;
    }
    canPlay = false;
    engine->volume = Engine::Math::StepTowards(engine->volume, 0.0f, dt);
    // Stopped only once silent, so the engine fades out instead of cutting off.
    if (engine->volume == 0.0f && engine->isPlaying()) engine->Stop();
}

bool CarSoundsHandler::CanPlayNow() const { return canPlay && SoundManager::IsSoundOn(); }

void CarSoundsHandler::Restart(Engine::AudioSource* source) {
    if (!source) return;
    if (source->isPlaying()) source->Stop();
    source->Play();
}

// Acts only on a change of state, so a caller may repeat the same request on every frame without
// restarting the sound.
void CarSoundsHandler::Switch(Engine::AudioSource* source, bool play) {
    if (!source) return;
    if (play && !source->isPlaying())
        source->Play();
    else if (!play && source->isPlaying())
        source->Stop();
}

void CarSoundsHandler::PlayCrashSound() {
    if (CanPlayNow()) Restart(crashSound.Get());
}

void CarSoundsHandler::PlayLandingSound() {
    if (CanPlayNow()) Restart(landingSound.Get());
}

void CarSoundsHandler::PlayNitroSound() {
    if (CanPlayNow())
        if (Engine::AudioSource* s = nitroSound.Get()) s->Play();
}

void CarSoundsHandler::StopNitroSound() {
    if (CanPlayNow())
        if (Engine::AudioSource* s = nitroSound.Get()) s->Stop();
}

void CarSoundsHandler::PlayBurnoutSound(bool play) {
    if (CanPlayNow()) Switch(brakeSound.Get(), play);
}

void CarSoundsHandler::PlayDriftSound(bool play) {
    if (CanPlayNow()) Switch(driftSound.Get(), play);
}

bool CarSoundsHandler::isNitroSoundPlaying() const {
    const Engine::AudioSource* s = nitroSound.Get();
    return s && s->isPlaying();
}

// The floor grinding on the road: every touch of the underbody trigger asks for it, so a scrape
// already ringing is left to ring rather than restarted into a buzz.
void CarSoundsHandler::PlayScrapeSound() {
    if (!CanPlayNow()) return;
    if (Engine::AudioSource* s = scrapeSound.Get(); s && !s->isPlaying()) s->Play();
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
