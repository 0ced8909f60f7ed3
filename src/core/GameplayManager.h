#pragma once
// The persistent game session: the race state, the session events through which the
// subsystems talk, the live standings, the flags that gate the first scene change, and a few
// small services (scene switching, orientation, recursive child lookup, particle restart).

#include "core/RaceEnums.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

#include <random>
#include <string>
#include <vector>

class PopupScreenHandler;
struct CarSkins;
struct CarRimColor;
namespace Engine {
class Camera;
class ParticleSystem;
class Scene;
}  // namespace Engine
namespace TorvaneArcadeRacing::Gameplay::Player {
class SphereController;
class SphereFollower;
}  // namespace TorvaneArcadeRacing::Gameplay::Player

namespace TorvaneArcadeRacing::Singletons {

class GameplayManager : public Engine::Component {
public:
    // --- static race state -------------------------------------------------------------------
    static GameplayManager* Instance() { return instance_.Get(); }
    static inline RaceStatus raceStatus = RaceStatus::Idle;
    static inline OnboardingSteps onboardStep = OnboardingSteps::None;
    static inline OrientationType currentOrientation = OrientationType::Portrait;
    static inline GameStatus gameStatus = GameStatus::Ingame;

    // --- session events ----------------------------------------------------------------------
    Engine::Event<> backAction;
    Engine::Event<> raceJustStarted;
    Engine::Event<> playerJustLanded;
    Engine::Event<> playerJustFinished;
    Engine::Event<> playerUsedNitro;
    Engine::Event<> playerStoppedNitro;
    Engine::Event<> onGraphicChange;
    Engine::Event<> onSwitchOrientation;

    // --- fields ------------------------------------------------------------------------------
    Engine::Ref<Engine::GameObject> currentCarGO;
    bool canLaunchGame = false;
    bool splashCompleted = false;
    bool switchSceneStarted = false;
    Engine::Ref<PopupScreenHandler> popupScreen;
    int32_t currentPlayerRank = 5;
    int32_t currentPlayerSpeed = 0;
    float currentLvlCompletionPercent = 0.0f;
    float currentLvlDistanceCovered = 0.0f;
    std::vector<float> playersDistanceCovered = std::vector<float>(6, 0.0f);
    std::vector<int32_t> playersPosition = {0, 1, 2, 3, 4, 5};
    std::vector<Engine::Ref<Gameplay::Player::SphereController>> playersSphereControllers;
    std::vector<Engine::Ref<Gameplay::Player::SphereFollower>> playersSphereFollowers;
    Engine::Ref<Engine::Camera> renderCamera;
    std::mt19937 rng;

    GameplayManager();

    // --- operations --------------------------------------------------------------------------
    // Fire and forget: a second request while one is pending is ignored.
    void SwitchScene(const std::string& sceneName);
    void SwitchOrientation(OrientationType type);
    void ToggleGameCamera(bool enabled);
    // Depth-first, pre-order search of `parent`'s descendants by exact name.
    static Engine::Transform* FindChildRecursive(Engine::Transform* parent, const std::string& childName);
    static void PlayParticles(Engine::ParticleSystem* effect);
    static void StopParticles(Engine::ParticleSystem* effect);
    // Race positions from distances covered: the greatest distance is 0, and among equal
    // distances the higher slot ranks ahead (the player, on the last slot, wins a tie).
    static std::vector<int32_t> GetSortedOrder(const std::vector<float>& distances);
    // Race positions where every slot with a held place (>= 0 in `heldPlaces`) keeps it and the
    // others fill the free places in the order of `byDistance`.
    static std::vector<int32_t> KeepHeldPlaces(const std::vector<int32_t>& byDistance,
                                               const std::vector<int32_t>& heldPlaces);
    // Copies every car's race position into its controller, then the player's into
    // currentPlayerRank.
    void UpdatePositions();

    // --- the grid (GameplayManagerGrid.cpp) ---------------------------------------------------
    // Spawns the player's car on the last start slot, then gives it the selected body.
    void SpawnCars();
    // Spawns the five bots on slots 0 to 4, each with a different body drawn from the ten.
    void SpawnBots();
    // Replaces the player's body with the selected car (car 0 when that one is not owned).
    void SwitchCar();
    void SpawnBotCarBody(int index, Engine::GameObject& botGO, int botIndex);

    // --- paint (GameplayManagerGrid.cpp) ------------------------------------------------------
    // The selected skin and rim of `carIndex` (its own defaults where none is selected) on the
    // shared paint materials.
    static void SetCustomization(int carIndex);
    static void SetSkin(const CarSkins& skin);
    static void SetRimColor(const CarRimColor& rimColor);

    // --- display values -----------------------------------------------------------------------
    static float FindCurrentStat(float maxValue, float minValue, int upgradeCount);
    // The ordinal suffix of the 0-based place `pos`: "st", "nd", "rd", "th".
    static std::string PositionSideText(int pos, bool caps);
    static std::string SetSuperscriptText(const std::string& normalText, const std::string& superscriptText);

    // --- weighted random unlock (GameplayManagerUnlock.cpp) ----------------------------------
    // Maps kept in the order their entries were added, which is the order the draw walks.
    using CandidatePool = std::vector<std::pair<int32_t, std::vector<int32_t>>>;
    using WeightedItems = std::vector<std::pair<int32_t, float>>;
    // Prunes `items` in place of everything in `excludeList` (and of emptied categories), picks
    // a category by `rarityChance` among those left, then an item of it uniformly: {category,
    // item}, or {-1, -1} when nothing is left.
    std::vector<int32_t> UnlockRandomItem(CandidatePool& items, const std::vector<int32_t>& excludeList,
                                          const std::vector<float>& rarityChance);
    // A key chosen with probability weight / total; the last key if rounding walks past the end
    // (or every weight is 0); -1 for an empty map.
    int32_t WeightedRandomSelect(const WeightedItems& weightedItems);

    // --- hooks -------------------------------------------------------------------------------
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(Engine::Scene& scene);
    // Detached from any component: the wait must survive whatever the frame does to the
    // objects, so it holds the session by handle and ends quietly if the session is gone.
    static Engine::Sequence SwitchSceneSequence(Engine::Ref<GameplayManager> self, std::string sceneName);
    bool CanLaunch() const { return canLaunchGame && splashCompleted; }
    void HandleBackKey();
    void UpdateStandings();
    // A bot that has finished keeps the place it crossed the line in: its distance stops
    // counting once it parks, and re-ranking it would shuffle it between parking slots.
    void HoldFinishedPlaces();
    // Once the player has finished the standings stand still, but a bot crossing the line then
    // still takes the first place nobody has finished in, so bots park in crossing order.
    void PlaceLateFinishers();
    void OnPlayerCarArrived(Engine::GameObject& car);
    void OnBotArrived(int slot, Engine::GameObject& bot);
    void StorePlayerInGrid();

    // Bodies still in the pool for the bots of this grid; SwitchCar's requests by number, so a
    // body that arrives after a newer request is dropped instead of stacking on the car.
    std::vector<int> botBodyPool_;
    int switchCarRequest_ = 0;

    static inline Engine::Ref<GameplayManager> instance_;
    Engine::EventSubscription sceneLoadedSubscription_ = 0;
};

}  // namespace TorvaneArcadeRacing::Singletons
