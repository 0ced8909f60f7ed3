#pragma once
// Stands in for the car's contact handler in race tests: it applies the finish-line rule when
// the car's sphere enters the trigger tagged "FinishLine" (a bot outside its crash finishes;
// the player finishes only while racing and raises playerJustFinished), and records the time.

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

    void OnTriggerEnter(Engine::Collider& other) override {
        using TorvaneArcadeRacing::Singletons::GameplayManager;
        using TorvaneArcadeRacing::Singletons::RaceStatus;
        if (!other.CompareTag("FinishLine")) return;
        auto* car = GetComponent<TorvaneArcadeRacing::Gameplay::Player::SphereController>();
        if (!car) return;
        if (car->IsPlayer()) {
            if (GameplayManager::raceStatus != RaceStatus::Race) return;
            GameplayManager::raceStatus = RaceStatus::FinishLine;
            if (auto* session = GameplayManager::Instance()) session->playerJustFinished.Raise();
            car->StopNitro();
        } else {
            if (car->botStatus == RaceStatus::Crashed || car->botStatus == RaceStatus::Recover) return;
            car->botStatus = RaceStatus::FinishLine;
        }
        if (auto* hull = car->boxCollider.Get()) hull->SetIsTrigger(true);
        finishTime = Engine::Time::timeAsDouble();
        finishPosition = car->currentPosition;
    }
};

}  // namespace VoltrixTests
