/*
 * Tracks the nitro sound as a flag that the play call sets and the stop call clears.
 */
#include "gameplay/player/CarSoundsHandler.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

void CarSoundsHandler::PlayNitroSound() {
    nitroSoundPlaying_ = true;
}
void CarSoundsHandler::StopNitroSound() {
    nitroSoundPlaying_ = false;
}
void CarSoundsHandler::PlayCrashSound() {}
void CarSoundsHandler::PlayLandingSound() {}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
