#pragma once
// The obstacles' looks, made here from low-poly solids with their colours in the vertices, and
// the colliders that go with them. A model adds its still parts (posts, towers, gantries) under
// `base` and the parts the component moves (blades, hammer head, container, boulder) under
// `moving`; the two may be the same object. Colliders of obstacles are tagged "Obstacle" on the
// obstacle layer; a prop's are tagged "Interactables" and are built by BuildProp.
//
// Themes: toyHammer and spinningTop (Toy House), neonGate and neonCube (Metaverse), windmill and
// floatingRock (Sky), container (Port), candyBall (Chocolate), tumbleweed and boulder (Desert),
// satellite and meteor (Space); props: crate, cone, barrel.

#include "content/track/TrackObstacleData.h"

#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Content::Obstacles {

struct ObstacleModelInfo {
    std::string name;
    // The axis the rotating kinds turn about, in the obstacle's frame.
    Engine::Vector3 rotationAxis{0.0f, 1.0f, 0.0f};
    // For rollers and path balls: the radius of the rolling body at scale 1.
    float radius = 1.0f;
};

// Known model names, for the track checks' messages.
const std::vector<std::string>& ModelNames();
bool HasModel(const std::string& name);
const ObstacleModelInfo& ModelInfo(const std::string& name);
std::string DefaultModel(TorvaneArcadeRacing::Content::TrackObstacleKind kind);

// `halfWidth` is the road's half-width at the obstacle and `across` the obstacle's offset to the
// right of the centre line, so that gantries and gates fit the road.
void BuildModel(const std::string& name, Engine::Transform& base, Engine::Transform& moving, float scale,
                float halfWidth, float across);

// A breakable prop: the root with its solid collider, trigger volume, body and shard children.
struct PropParts {
    Engine::GameObject* root = nullptr;
    std::vector<Engine::GameObject*> shards;
    int bodyType = 1;
    bool destroyable = false;
};
PropParts BuildProp(const std::string& name, Engine::Transform& parent, float scale);

}  // namespace Content::Obstacles
