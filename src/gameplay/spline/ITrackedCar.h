#pragma once
// What a spline tracker needs to know about the car it sits on. The car's physics controller
// implements it, so the tracker reads the controller's own values and never a copy of them.

#include "core/RaceEnums.h"

#include <cstdint>

namespace TorvaneArcadeRacing::Gameplay::Spline {

class ITrackedCar {
public:
    virtual ~ITrackedCar() = default;
    // Player or Bot: only the player's car writes the player's progress into the session.
    virtual Singletons::PlayerType TrackedPlayerType() const = 0;
    // Start slot; the car's entry in the session's per-slot lists.
    virtual int32_t TrackedInitialPosition() const = 0;
    // A bot's own race state; ignored for the player's car.
    virtual Singletons::RaceStatus TrackedBotStatus() const = 0;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Spline
