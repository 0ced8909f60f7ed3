/*
 * Feeds a pool of rolling bodies into the race in list order, each placed at a randomly drawn
 * release point. Every release starts a second sequence that resets the body after its lifetime,
 * so spawning and taking back run side by side on their own clocks. The finish is checked only
 * between full passes over the pool.
 */
#include "gameplay/obstacles/RollerObstacleSpawner.h"

#include "core/GameplayManager.h"
#include "gameplay/obstacles/ObstacleRules.h"
#include "gameplay/obstacles/RollingObstacles.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

#include <random>

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

using Singletons::GameplayManager;
using Singletons::RaceStatus;

void RollerObstacleSpawner::Start() {
    StartSequence(SpawnSequence());
}

int RollerObstacleSpawner::RandomIndex(int count) {
    // The session's generator keeps a seeded race the same race.
    static std::mt19937 fallback(7);
    std::mt19937& rng = GameplayManager::Instance() ? GameplayManager::Instance()->rng : fallback;
    // Both bounds are inclusive, so count must be at least 1, which the empty check in
    // SpawnSequence ensures. Three points give 0, 1 or 2.
    return std::uniform_int_distribution<int>(0, count - 1)(rng);
}

Engine::Sequence RollerObstacleSpawner::SpawnSequence() {
    if (triggerToStart && dontStartUnlessTriggered) {
        auto triggered = Engine::WaitWhile([this] { return ObstacleRules::IsWaitingFor(triggerToStart); });
        co_await triggered;
    }
    if (rollingObstacles.empty() || spawnPositions.empty()) co_return;
    while (GameplayManager::raceStatus != RaceStatus::FinishLine) {
        for (const auto& ref : rollingObstacles) {
            if (RollingObstacles* body = ref.Get()) {
                Release(*body);
                // A body's turn comes round after pool size times rollerSpawnTime: with the
                // defaults, three bodies take 9 seconds, longer than the 8 second lifetime, so
                // each is back before it is released again.
                StartSequence(Lifetime(ref));
            }
            // A zero spawn time still waits a frame, so a bad value cannot hang the game.
            co_await Engine::WaitForSeconds(rollerSpawnTime);
        }
    }
}

void RollerObstacleSpawner::Release(RollingObstacles& body) {
    const int index = RandomIndex(int(spawnPositions.size()));
    // If the drawn point is gone, the body starts from where it is, which after a reset is the
    // world origin.
    if (const Engine::Transform* point = spawnPositions[size_t(index)].Get()) {
        body.transform().SetPosition(point->position());
        body.transform().SetLocalScale(point->localScale());
    }
    body.gameObject().SetActive(true);
    if (Engine::Rigidbody* rb = body.myRigidbody.Get()) {
        rb->SetIsKinematic(false);
        rb->SetPosition(body.transform().position());
    }
}

Engine::Sequence RollerObstacleSpawner::Lifetime(Engine::Ref<RollingObstacles> body) {
    co_await Engine::WaitForSeconds(obstacleAliveTime);
    // The reference is resolved again because the body may have been destroyed during the wait.
    if (RollingObstacles* b = body.Get()) b->ResetObstacle();
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
