#include "gameplay/player/CarBaseCollisionHandler.h"

#include "core/GameplayManager.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/SphereFollower.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Runtime.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

using Singletons::GameplayManager;
using Singletons::RaceStatus;

void CarBaseCollisionHandler::Awake() {
    // Sparks and a scrape sound are all it makes; unseen and unheard it stays off, and the
    // physics then skip working out its trigger's contacts with the road.
    if (const Engine::Runtime* rt = Engine::Runtime::Current(); rt && !rt->presented()) SetEnabled(false);
}

void CarBaseCollisionHandler::Start() {
    Engine::GameObject& root = transform().root()->gameObject();
    sphereFollower = root.GetComponentInChildren<SphereFollower>(true);
    sounds_ = root.GetComponentInChildren<CarSoundsHandler>(true);
}

void CarBaseCollisionHandler::OnTriggerEnter(Engine::Collider& other) {
    if (!other.CompareTag("Road") && !other.CompareTag("Ramp")) return;
    const RaceStatus status = GameplayManager::raceStatus;
    // On the grid and after the finish the bodies settle onto the road; that is no scrape.
    if (status == RaceStatus::Idle || status == RaceStatus::StartLine || status == RaceStatus::FinishLine) return;
    SphereFollower* follower = sphereFollower.Get();
    if (!follower) return;
    const Engine::Collider* own = GetComponent<Engine::Collider>();
    const Engine::Vector3 otherPosition = other.transform().position();
    follower->PlaySparkParticle(own ? own->ClosestPoint(otherPosition) : transform().position(), true);
    if (CarSoundsHandler* sounds = sounds_.Get()) sounds->PlayScrapeSound();
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
