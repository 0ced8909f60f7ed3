/*
 * Assembles complete car objects from shared car models and registers a template for each player
 * and bot body. BuildCarBody finds the model in the body cache and passes Attach to the object
 * builder, which uses it to dress the model's nodes with meshes, effects or the base trigger.
 * Meshes and materials come from shared registries, so instances of one body reuse them.
 * RegisterCarTemplates defines the game layers before any template exists, because the base
 * trigger depends on them.
 */
#include "content/visuals/CarTemplates.h"

#include "content/cars/CarModelLibrary.h"
#include "content/cars/CarObjectBuilder.h"
#include "content/rigs/GameLayers.h"
#include "content/visuals/CarBodyCache.h"
#include "content/visuals/CarEffects.h"
#include "content/visuals/CarMaterials.h"
#include "platform/log/Log.h"
#include "gameplay/player/CarBaseCollisionHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Runtime.h"

#include <string>

namespace Content::Visuals {

namespace {

using Cars::CarModel;
using Cars::CarNode;
using Cars::CarNodeKind;

// Expects a node with a mesh index of zero or more; Attach checks that first, as the index is cast
// to an unsigned type below.
void AttachMesh(Engine::GameObject& object, const CarModel& model, const CarNode& node) {
    Engine::MeshPtr mesh = CarBodyCache::Instance().MeshOf(model, node.mesh);
    // Without a mesh the object gets neither filter nor renderer, but it stays in the hierarchy.
    if (!mesh) return;
    const auto& slots = model.meshes[static_cast<size_t>(node.mesh)].materials;
    std::vector<Engine::MaterialPtr> materials;
    materials.reserve(slots.size());
    // Materials are gathered in the order of the mesh's slots; changing that order would put paint
    // on the wrong parts.
    for (const std::string& slot : slots)
        materials.push_back(CarMaterials::Instance().MaterialFor(model, slot));
    object.AddComponent<Engine::MeshFilter>(std::move(mesh));
    auto* renderer = object.AddComponent<Engine::MeshRenderer>(std::move(materials));
    // One simple hull casts the car's shadow: cheaper than every detail mesh and free of the
    // speckle thin parts leave in a shadow map.
    const bool shadowHull = node.kind == CarNodeKind::ShadowCaster;
    // The hull itself is never seen, and every other mesh casts nothing, so a model without a hull
    // node has no shadow.
    renderer->shadowCastingMode =
        shadowHull ? Engine::ShadowCastingMode::ShadowsOnly : Engine::ShadowCastingMode::Off;
    renderer->receiveShadows = !shadowHull && node.kind != CarNodeKind::TailLightGlow;
}

void AttachBaseTrigger(Engine::GameObject& object, const CarNode& node) {
    object.SetLayer(GameLayers::Trigger);
    // A body of its own, moved with the car: a trigger without one never meets the road, which
    // does not move either. It looks only for the road and the ramps.
    auto* body = object.AddComponent<Engine::Rigidbody>();
    // Kinematic and free of gravity, so the body follows its node instead of falling away from the
    // car.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    // The mask lists what to ignore, so the ground mask is inverted: every layer outside it is
    // excluded.
    body->SetExcludeLayers(Engine::LayerMask(~GameLayers::GroundMask.value));
    auto* box = object.AddComponent<Engine::BoxCollider>();
    box->SetSize(node.boxSize);
    box->SetIsTrigger(true);
    object.AddComponent<TorvaneArcadeRacing::Gameplay::Player::CarBaseCollisionHandler>();
}

// Called by the object builder for the model's nodes. Mesh and kind are handled separately, so one
// node may carry both a mesh and an effect.
void Attach(Engine::GameObject& object, const CarModel& model, const CarNode& node) {
    if (node.mesh >= 0) AttachMesh(object, model, node);
    switch (node.kind) {
        case CarNodeKind::Particles:
            CarEffects::AddParticles(object, node.name);
            break;
        case CarNodeKind::Trail:
            CarEffects::AddTrail(object, node.name);
            break;
        case CarNodeKind::BaseTrigger:
            AttachBaseTrigger(object, node);
            break;
        default:
            break;
    }
}

}  // namespace

// An unknown path is logged and gives nullptr, so callers must check the result before using it.
Engine::GameObject* BuildCarBody(std::string_view resourcePath, Engine::Transform* parent) {
    const CarModel* model = CarBodyCache::Instance().Model(resourcePath);
    if (!model) {
        Engine::Log::Warning("No car body at '" + std::string(resourcePath) + "'");
        return nullptr;
    }
    return Cars::CarObjectBuilder::BuildCarObject(*model, parent, Attach);
}

void RegisterCarTemplates(Engine::Runtime& rt) {
    GameLayers::Define();
    for (int n = 1; n <= Cars::CarModelLibrary::kPlayerCarCount; ++n) {
        const std::string path = "Cars/Car_" + std::to_string(n);
        // The path is captured by value because the closure outlives this pass of the loop, where
        // the string is destroyed.
        rt.RegisterTemplate(path, [path] { return BuildCarBody(path); });
    }
    // Numbering starts at 1 and includes the count itself, matching the paths the body cache
    // accepts.
    for (int n = 1; n <= Cars::CarModelLibrary::kBotCarCount; ++n) {
        const std::string path = "Bots/BotCar_" + std::to_string(n);
        rt.RegisterTemplate(path, [path] { return BuildCarBody(path); });
    }
}

}  // namespace Content::Visuals
