#pragma once
// Records when and in which position a car crossed the finish line in race tests.

#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/time/Time.h"

namespace VoltrixTests {

class FinishProbe : public Engine::Component {
public:
    double finishTime = -1.0;
    int finishPosition = -1;

    // Runs after the rig's own contact handler on the same object, which finishes the car.
    void OnTriggerEnter(Engine::Collider& other) override {
        using TorvaneArcadeRacing::Singletons::GameplayManager;
        using TorvaneArcadeRacing::Singletons::RaceStatus;
        if (!other.CompareTag("FinishLine") || finishTime >= 0.0) return;
        auto* car = GetComponent<TorvaneArcadeRacing::Gameplay::Player::SphereController>();
        if (!car) return;
        const RaceStatus status = car->IsPlayer() ? GameplayManager::raceStatus : car->botStatus;
        if (status != RaceStatus::FinishLine) return;
        finishTime = Engine::Time::timeAsDouble();
        finishPosition = car->currentPosition;
    }
};

}  // namespace VoltrixTests
