/*
 * Waits until the session, the registry and the player's car exist, then dresses the rigs in a
 * single frame and does nothing afterwards. Update handles the player first, then walks the
 * session's controllers for bots. For each car, BuildFollower creates the follower's hierarchy in
 * the rig's slot and AttachBody puts a body template under it. Bot followers are stored at the
 * index of their controller, so the session's two lists must keep the same order.
 */
#include "content/visuals/RaceCarBodies.h"

#include "content/rigs/CarRigs.h"
#include "content/rigs/GameLayers.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/player/WheelsController.h"
#include "platform/scene/Runtime.h"

#include <random>
#include <string>

namespace Content::Visuals {

namespace {

using TorvaneArcadeRacing::Gameplay::Player::PlayerParticlesController;
using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Gameplay::Player::SphereFollower;
using TorvaneArcadeRacing::Gameplay::Player::WheelsController;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::PlayerType;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;

}  // namespace

TorvaneArcadeRacing::Gameplay::Player::SphereFollower* RaceCarBodies::BuildFollower(Engine::GameObject& rig) {
    Engine::Transform* slot = rig.transform().Find(CarRigs::kFollowerSlotName);
    if (!slot) return nullptr;
    // The follower looks for the effects and the wheels when it is added, so they come first.
    Engine::GameObject::CreateChild(*slot, "Effects")->AddComponent<PlayerParticlesController>();
    Engine::GameObject* whole = Engine::GameObject::CreateChild(*slot, "WholeBody");
    whole->AddComponent<WheelsController>()->groundLayer = GameLayers::GroundMask;
    // Goes on the slot itself, which makes Effects and WholeBody its children.
    return slot->gameObject().AddComponent<SphereFollower>();
}

Engine::GameObject* RaceCarBodies::AttachBody(SphereFollower& follower, const std::string& bodyPath,
                                              int carIndex, bool bot) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::Transform* whole = follower.wholeBodyTransform.Get();
    // Without a current runtime or a whole body transform nothing is instantiated, and the
    // follower gets no announcement.
    Engine::GameObject* body = rt && whole ? rt->InstantiateTemplate(bodyPath) : nullptr;
    if (!body) return nullptr;
    body->transform().SetParent(whole, false);
    body->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    body->transform().SetLocalRotation(Engine::Math::Identity());
    // Announced last, when the body already sits at the origin of the whole body.
    follower.UpdateNewCarData(body->transform(), carIndex, bot);
    return body;
}

void RaceCarBodies::DrawBotBodies() {
    std::vector<int> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Equal seeds give equal grids; seed 0 draws the same as seed 1.
    std::minstd_rand rng(seed ? seed : 1u);
    botCarNumbers.clear();
    while (botCarNumbers.size() < 5) {
        // With seed 7 the first value is 337897; modulo 10 that is 7, so pool[7], body 8, goes to
        // the first bot. Erasing it leaves nine numbers for the next draw, so no body comes up
        // twice.
        const size_t r = rng() % pool.size();
        botCarNumbers.push_back(pool[r]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(r));
    }
}

void RaceCarBodies::Update() {
    if (dressed_) return;
    GameplayManager* session = GameplayManager::Instance();
    ReferenceHolder* registry = ReferenceHolder::Instance();
    if (!session || !registry || !registry->playerSphereController) return;
    // Set before building, so a rig without a slot is passed over for good, not retried each
    // frame.
    dressed_ = true;
    // A list of five or more numbers set beforehand is kept; a shorter one is replaced as a whole.
    if (botCarNumbers.size() < 5) DrawBotBodies();

    SphereController* player = registry->playerSphereController.Get();
    Engine::GameObject& playerRig = player->transform().root()->gameObject();
    if (SphereFollower* follower = BuildFollower(playerRig)) {
        // Registry and camera first: announcing the body points the camera at it.
        registry->playerSphereFollower = follower;
        registry->playerSphereFollowerTransform = &follower->transform();
        // Relies on the player's entry being the last in the list.
        if (!session->playersSphereFollowers.empty()) session->playersSphereFollowers.back() = follower;
        if (auto* camera = registry->cameraController.Get()) camera->AssignReferences();
        // Paths count from 1 and the index from 0: car 3 loads "Cars/Car_3" with index 2.
        AttachBody(*follower, "Cars/Car_" + std::to_string(playerCarNumber), playerCarNumber - 1, false);
    }

    size_t bot = 0;
    for (size_t i = 0; i < session->playersSphereControllers.size(); ++i) {
        SphereController* car = session->playersSphereControllers[i].Get();
        if (!car || car == player || car->playerType != PlayerType::Bot) continue;
        // Counts bots, not list positions, and wraps around: with five numbers a sixth bot reuses
        // the first. A number is used up even if the rig turns out to have no slot.
        const int number = botCarNumbers[bot++ % botCarNumbers.size()];
        SphereFollower* follower = BuildFollower(car->transform().root()->gameObject());
        if (!follower) continue;
        if (i < session->playersSphereFollowers.size()) session->playersSphereFollowers[i] = follower;
        AttachBody(*follower, "Bots/BotCar_" + std::to_string(number), number - 1, true);
    }
}

}  // namespace Content::Visuals
