#pragma once
// Releases its pool of rolling bodies one after another at random release points, each living
// `obstacleAliveTime` seconds before it is taken back, until the player finishes.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

#include <vector>

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class RollingObstacles;

class RollerObstacleSpawner : public Engine::Component {
public:
    bool dontStartUnlessTriggered = false;
    Engine::Ref<Engine::GameObject> triggerToStart;
    std::vector<Engine::Ref<RollingObstacles>> rollingObstacles;
    std::vector<Engine::Ref<Engine::Transform>> spawnPositions;
    float rollerSpawnTime = 3.0f;
    float obstacleAliveTime = 8.0f;

    void Start() override;

private:
    Engine::Sequence SpawnSequence();
    Engine::Sequence Lifetime(Engine::Ref<RollingObstacles> body);
    void Release(RollingObstacles& body);
    int RandomIndex(int count);
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
