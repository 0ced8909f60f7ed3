#pragma once
// What the driving model reads from a driver, human or AI, every frame.

namespace TorvaneArcadeRacing::Gameplay::Interfaces {

class IInputProvider {
public:
    virtual ~IInputProvider() = default;
    // Lane change requested, -1 (left) to +1 (right), relative to the lane held at touch-down.
    virtual float SteerInput() const = 0;
    // Throttle requested, 0 to 1.
    virtual float AccelInput() const = 0;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Interfaces
