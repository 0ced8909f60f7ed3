/*
 * Fills the six-slot start grid and paints the player's car. Rigs and bodies are loaded separately
 * through callbacks: a rig is placed on its slot and recorded first, and only then is a body
 * requested and hung under its wheels object. The player's rig reaches the other subsystems
 * through the registry, while the standings read the two per-slot lists that SpawnBots sizes.
 * Since callbacks can outlast what they were started for, they hold handles and check them again
 * on arrival, destroying a body that no longer has a place.
 */
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "core/ResourceLoader.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/player/WheelsController.h"
#include "gameplay/track/StartLineHandler.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <fmt/format.h>

namespace TorvaneArcadeRacing::Singletons {

namespace {

using Gameplay::StartLineHandler;
using Gameplay::Player::SphereController;
using Gameplay::Player::SphereFollower;

constexpr const char* kRacerPath = "Cars/Racer";
constexpr const char* kBotPath = "Bots/Bot";
constexpr int kBotBodyCount = 10;
constexpr int32_t kOwned = 2;

// Null when either the registry or its loader is absent; the callers test for that before they
// request anything.
Tools::ResourceLoader* Loader() {
    ReferenceHolder* registry = ReferenceHolder::Instance();
    return registry ? registry->resourceLoader.Get() : nullptr;
}

// The grid of the track in play, or null (with the reason in the log) when it cannot hold six cars.
const StartLineHandler* StartLine() {
    ReferenceHolder* registry = ReferenceHolder::Instance();
    const StartLineHandler* start = registry ? registry->startLineHandler.Get() : nullptr;
    if (!start) start = Engine::FindObjectOfType<StartLineHandler>();
    if (!start) {
        Engine::Log::Error("race grid: the track has no start line; no cars spawned");
        return nullptr;
    }
    if (start->startPosTarget.size() != StartLineHandler::kSlotCount) {
        Engine::Log::Error(fmt::format("race grid: the start line has {} slots instead of {}; no cars spawned",
                                       start->startPosTarget.size(), StartLineHandler::kSlotCount));
        return nullptr;
    }
    return start;
}

// The slot is not checked here. Callers pass an index below the slot count, which StartLine has
// confirmed to be kSlotCount.
void PlaceOnSlot(Engine::GameObject& car, const StartLineHandler& start, size_t slot) {
    const auto& place = start.startPosTarget[slot];
    car.transform().SetPositionAndRotation(place.position, place.rotation);
}

// Bodies hang under the object that carries the wheels, at its origin.
bool AttachBody(Engine::GameObject& body, SphereFollower& follower) {
    auto* wheels = follower.wheelsController.Get();
    if (!wheels) {
        Engine::Log::Error("race grid: a car rig has no wheels object to carry its body");
        return false;
    }
    // The local pose is zeroed after parenting because it is measured from the parent; set before,
    // it would not put the body at the wheels' origin.
    body.transform().SetParent(&wheels->transform(), false);
    body.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    body.transform().SetLocalRotation(Engine::Math::Identity());
    return true;
}

}  // namespace

void GameplayManager::SpawnCars() {
    Tools::ResourceLoader* loader = Loader();
    if (!loader) {
        Engine::Log::Error("SpawnCars: no resource loader in the registry; the player's car cannot load");
        return;
    }
    // The callback captures a handle instead of the raw pointer, so a rig that arrives after the
    // session is gone is not handed to a dead object.
    Engine::Ref<GameplayManager> self(this);
    loader->InstantiateFromResources(kRacerPath, [self](Engine::GameObject* car) {
        if (self && car) self->OnPlayerCarArrived(*car);
    });
}

// The player takes the last slot, index 5 of six, which is also the slot that wins a tie in the
// standings. Without a valid start line or a controller the rig cannot race, so it is destroyed
// before anything refers to it.
void GameplayManager::OnPlayerCarArrived(Engine::GameObject& car) {
    const StartLineHandler* start = StartLine();
    auto* controller = car.GetComponentInChildren<SphereController>();
    if (!start || !controller) {
        Engine::Destroy(&car);
        return;
    }
    const size_t slot = start->startPosTarget.size() - 1;
    PlaceOnSlot(car, *start, slot);
    controller->initialPosition = static_cast<int32_t>(slot);
    auto* follower = car.GetComponentInChildren<SphereFollower>(true);
    // The registry is filled before the camera and SwitchCar are called: the camera is told to
    // take up its references at this point, and SwitchCar's callback finds the follower for the
    // new body here.
    if (ReferenceHolder* registry = ReferenceHolder::Instance()) {
        registry->playerSphereController = controller;
        registry->playerSphereTransform = &controller->transform();
        registry->playerSphereFollower = follower;
        registry->playerSphereFollowerTransform = follower ? &follower->transform() : nullptr;
        if (auto* camera = registry->cameraController.Get()) camera->AssignReferences();
    }
    raceStatus = RaceStatus::StartLine;
    SwitchCar();
}

// The old body goes at once, and the rig drives without one until the new body arrives. Paint is
// applied before the load is requested, so the shared materials already carry the chosen look when
// the body appears.
void GameplayManager::SwitchCar() {
    if (Engine::GameObject* old = currentCarGO.Get()) Engine::Destroy(old);
    currentCarGO.Reset();
    int32_t c = 0;
    if (GameDataManager* data = GameDataManager::Instance()) {
        const auto& status = data->gameData.carUnlockStatus;
        c = data->currentSelectedCarIndex;
        // The index is range-checked before it is used to read the status list. If car 3 is
        // selected but its status is 1 (available, not owned), the selection falls back to car 0,
        // and that is written back so the stored choice matches the car on the track.
        if (c < 0 || static_cast<size_t>(c) >= status.size() || status[static_cast<size_t>(c)] != kOwned) {
            data->currentSelectedCarIndex = 0;
            c = 0;
        }
    }
    SetCustomization(c);
    Tools::ResourceLoader* loader = Loader();
    if (!loader) return;
    // Two quick switches get numbers 1 and 2. When the body of request 1 arrives, the counter
    // already stands at 2, so that body is destroyed and only the second is attached, whichever
    // loads first.
    const int request = ++switchCarRequest_;
    Engine::Ref<GameplayManager> self(this);
    // Car indices count from 0 but resource names from 1, so car 0 loads "Cars/Car_1". The
    // follower still receives the 0-based index.
    loader->InstantiateFromResources(fmt::format("Cars/Car_{}", c + 1), [self, request, c](Engine::GameObject* body) {
        if (!self) return;
        if (request != self->switchCarRequest_) {
            if (body) Engine::Destroy(body);
            return;
        }
        ReferenceHolder* registry = ReferenceHolder::Instance();
        SphereFollower* follower = registry ? registry->playerSphereFollower.Get() : nullptr;
        if (body && follower && AttachBody(*body, *follower)) {
            self->currentCarGO = body;
            follower->UpdateNewCarData(body->transform(), c, false);
        } else if (body) {
            Engine::Destroy(body);
        }
        // Even without a body the car races, so it still takes its place in the standings.
        self->StorePlayerInGrid();
    });
}

// Called both when the player's body request completes and at the end of SpawnBots, because either
// may come first. Before SpawnBots has sized the lists they are empty and the call does nothing;
// the later call then fills the last entry.
void GameplayManager::StorePlayerInGrid() {
    ReferenceHolder* registry = ReferenceHolder::Instance();
    if (!registry || playersSphereControllers.empty() || playersSphereFollowers.empty()) return;
    playersSphereControllers.back() = registry->playerSphereController;
    playersSphereFollowers.back() = registry->playerSphereFollower;
}

void GameplayManager::SpawnBots() {
    const StartLineHandler* start = StartLine();
    Tools::ResourceLoader* loader = Loader();
    if (!start || !loader) return;
    const size_t slots = start->startPosTarget.size();
    // Sized before any bot is requested, because OnBotArrived rejects a slot beyond the end of the
    // list. Assigning also drops the cars of an earlier grid, the player's entry included, which
    // is why StorePlayerInGrid runs at the end.
    playersSphereControllers.assign(slots, {});
    playersSphereFollowers.assign(slots, {});
    botBodyPool_.clear();
    for (int n = 1; n <= kBotBodyCount; ++n) botBodyPool_.push_back(n);
    Engine::Ref<GameplayManager> self(this);
    // The bound leaves out the last slot for the player: with six slots, i runs from 0 to 4.
    for (size_t i = 0; i + 1 < slots; ++i) {
        loader->InstantiateFromResources(kBotPath, [self, i](Engine::GameObject* bot) {
            if (self && bot) self->OnBotArrived(static_cast<int>(i), *bot);
        });
    }
    StorePlayerInGrid();
}

// The start line is looked up again because the track may have changed since the request. The slot
// becomes the car's initialPosition, the index under which the standings later find its place, so
// list entry and initialPosition must agree.
void GameplayManager::OnBotArrived(int slot, Engine::GameObject& bot) {
    const StartLineHandler* start = StartLine();
    auto* controller = bot.GetComponentInChildren<SphereController>();
    const auto index = static_cast<size_t>(slot);
    if (!start || !controller || index >= playersSphereControllers.size()) {
        Engine::Destroy(&bot);
        return;
    }
    bot.SetName(fmt::format("Bot_{}", slot));
    PlaceOnSlot(bot, *start, index);
    controller->initialPosition = slot;
    controller->botStatus = RaceStatus::StartLine;
    playersSphereControllers[index] = controller;
    playersSphereFollowers[index] = bot.GetComponentInChildren<SphereFollower>(true);
    // Drawing without replacement keeps the bodies distinct. The first bot draws an index from 0
    // to 9, the next from 0 to 8, and so on; five bots leave five numbers unused. Erasing the
    // drawn number before the load starts keeps the next bot from getting it.
    if (botBodyPool_.empty()) return;
    std::uniform_int_distribution<size_t> draw(0, botBodyPool_.size() - 1);
    const size_t r = draw(rng);
    const int body = botBodyPool_[r];
    botBodyPool_.erase(botBodyPool_.begin() + static_cast<std::ptrdiff_t>(r));
    SpawnBotCarBody(slot, bot, body);
}

// The bot is held by handle because it may be destroyed while its body loads. The body is then
// destroyed too, as it would otherwise stay in the scene without a rig.
void GameplayManager::SpawnBotCarBody(int index, Engine::GameObject& botGO, int botIndex) {
    Tools::ResourceLoader* loader = Loader();
    if (!loader) return;
    Engine::Ref<GameplayManager> self(this);
    Engine::Ref<Engine::GameObject> bot(&botGO);
    loader->InstantiateFromResources(
        fmt::format("Bots/BotCar_{}", botIndex), [self, bot, index, botIndex](Engine::GameObject* body) {
            if (!body) return;
            const auto slot = static_cast<size_t>(index);
            SphereFollower* follower =
                self && bot && slot < self->playersSphereFollowers.size() ? self->playersSphereFollowers[slot].Get()
                                                                          : nullptr;
            if (!follower || !AttachBody(*body, *follower)) {
                Engine::Destroy(body);
                return;
            }
            // Body numbers start at 1 and the data index at 0, so "Bots/BotCar_7" uses index 6.
            // The last argument is true for bots and false for the player.
            follower->UpdateNewCarData(body->transform(), botIndex - 1, true);
        });
}

// ---- paint ----------------------------------------------------------------------------------

void GameplayManager::SetCustomization(int carIndex) {
    const GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    if (const CarSkins* skin = data->SkinForCar(carIndex)) SetSkin(*skin);
    if (const CarRimColor* rim = data->RimColorForCar(carIndex)) SetRimColor(*rim);
}

// Writes to the one shared skin material, so whatever is drawn with it changes together. A skin
// without a texture leaves the base colour untouched.
void GameplayManager::SetSkin(const CarSkins& skin) {
    const GameDataManager* data = GameDataManager::Instance();
    Engine::Material* paint = data ? data->skinMaterial.get() : nullptr;
    if (!paint) return;
    paint->SetMainTexture(skin.skinTexture);
    // The texture carries the skin's colours; a tint left from the body's first paint would
    // colour every skin with it.
    if (skin.skinTexture) paint->SetColor("_BaseColor", Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    paint->SetFloat("_Metallic", skin.metallicValue);
    paint->SetFloat("_Smoothness", skin.smoothnessValue);
}

// Unlike a skin, a rim has no texture here, so its colour is written on each call.
void GameplayManager::SetRimColor(const CarRimColor& rimColor) {
    const GameDataManager* data = GameDataManager::Instance();
    Engine::Material* rim = data ? data->rimMaterial.get() : nullptr;
    if (!rim) return;
    rim->SetColor("_BaseColor", rimColor.rimColor);
    rim->SetFloat("_Metallic", rimColor.metallicValue);
    rim->SetFloat("_Smoothness", rimColor.smoothnessValue);
}

}  // namespace TorvaneArcadeRacing::Singletons
