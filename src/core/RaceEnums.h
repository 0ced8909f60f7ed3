#pragma once
// The race state shared by every subsystem. Values are stored and index arrays: keep them.

#include <cstdint>

namespace TorvaneArcadeRacing::Singletons {

enum class RaceStatus : int32_t {
    Idle = 0,
    StartLine = 1,
    Race = 2,
    Crashed = 3,
    Recover = 4,
    FinishLine = 5
};
enum class GameStatus : int32_t { Ingame = 0, GamePause = 1 };
enum class OrientationType : int32_t { Portrait = 0, Landscape = 1 };
enum class PlayerType : int32_t { Player = 0, Bot = 1 };
enum class OnboardingSteps : int32_t {
    None = 0,
    ShowGame = 1,
    ShowRace = 2,
    ShowNitro = 3,
    ShowProgress = 4,
    ShowGarage = 5,
    ShowCars = 6,
    ShowStars = 7,
    EndOnboarding = 8,
    Finished = 9,
};

}  // namespace TorvaneArcadeRacing::Singletons
