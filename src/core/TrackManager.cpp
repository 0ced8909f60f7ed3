/*
 * Decides which level is played and brings its track into the scene. A scene load leads to
 * LoadLevelSettings, which reads the saved counters, repairs them against the catalogue and then
 * either switches to the level's scene or starts loading the track. When the track arrives, its
 * parts go into ReferenceHolder and GameplayManager spawns the cars. The counters exist in three
 * places: this manager, the save record and the LevelCounters copy for the driving code. Code that
 * changes them here must publish them, and the record must be up to date before the next scene
 * load, which reads it again.
 */
#include "core/TrackManager.h"

#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "core/ResourceLoader.h"
#include "gameplay/player/LevelCounters.h"
#include "gameplay/spline/SplineController.h"
#include "gameplay/track/FinishLineHandler.h"
#include "gameplay/track/StartLineHandler.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "ui/localization/LocalizationManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <numeric>

namespace TorvaneArcadeRacing::Singletons {

namespace {

constexpr const char* kLauncherSceneName = "LauncherScene";

// The counters live in the progress record the save file holds; these are the only places that
// read or write them there.
TrackManager::Counters ReadSavedCounters() {
    // Without a data manager the counters keep their struct defaults, which RepairCounters then
    // fits to the catalogue.
    TrackManager::Counters saved;
    if (const GameDataManager* data = GameDataManager::Instance()) {
        saved.currentLevel = data->gameProgressData.currentLevel;
        saved.currentVisualLevel = data->gameProgressData.currentVisualLevel;
        saved.totalLevels = data->gameProgressData.totalLevel;
    }
    return saved;
}

void WriteSavedLevel(int32_t currentLevel, int32_t currentVisualLevel) {
    if (GameDataManager* data = GameDataManager::Instance()) {
        data->gameProgressData.currentLevel = currentLevel;
        data->gameProgressData.currentVisualLevel = currentVisualLevel;
    }
}

void SaveProgress() {
    if (GameDataManager* data = GameDataManager::Instance()) data->SaveData();
}

// Every save copies the manager's counters into the record.
void InstallCounterCopy() {
    GameDataManager* data = GameDataManager::Instance();
    // Called from Awake and again from LoadLevelSettings, so a data manager that was not there at
    // first still gets the callback. One that is already installed is left in place.
    if (!data || data->copyLevelCounters) return;
    // The manager is looked up at save time and not captured, so the callback holds no pointer to
    // it. With no manager the record keeps its values.
    data->copyLevelCounters = [](GameProgressData& record) {
        if (const TrackManager* levels = TrackManager::Instance()) {
            record.currentLevel = levels->currentLevel;
            record.currentVisualLevel = levels->currentVisualLevel;
            record.totalLevel = levels->totalLevels;
        }
    };
}

Tools::ResourceLoader* FindLoader() {
    // The registry's loader is preferred; the search through the scene covers a missing registry
    // or one without a loader.
    if (ReferenceHolder* registry = ReferenceHolder::Instance())
        if (Tools::ResourceLoader* loader = registry->resourceLoader.Get()) return loader;
    return Engine::FindObjectOfType<Tools::ResourceLoader>();
}

}  // namespace

void TrackManager::Awake() {
    if (instance_) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    // The catalogue must be in place before the subscription: OnSceneLoaded compares against
    // sceneNames, and LoadLevelSettings needs the play order.
    UseCatalogue(LevelCatalogue::Load(LevelCatalogue::DefaultPath()));
    InstallCounterCopy();
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        sceneLoadedSubscription_ =
            rt->sceneLoaded.Subscribe([this](Engine::Scene& scene) { OnSceneLoaded(scene); });
}

void TrackManager::OnDestroy() {
    // Without this test, a duplicate being destroyed would remove the counter callback and the
    // instance_ of the live manager.
    if (instance_ != this) return;
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        rt->sceneLoaded.Unsubscribe(sceneLoadedSubscription_);
    sceneLoadedSubscription_ = 0;
    if (GameDataManager* data = GameDataManager::Instance()) data->copyLevelCounters = nullptr;
    instance_.Reset();
}

// Replaces the lists but leaves the counters alone; they are fitted to the new play order at the
// next LoadLevelSettings. The theme names also go back to the catalogue's own.
void TrackManager::UseCatalogue(const LevelCatalogue& catalogue) {
    themeNames = catalogue.themeNames;
    sceneNames = catalogue.sceneNames;
    tracksInTheme = catalogue.tracksInTheme;
    levelOrder = catalogue.levelOrder;
    spawnBots = catalogue.spawnBots;
    overrideLevel = catalogue.overrideLevel;
}

void TrackManager::OnSceneLoaded(Engine::Scene& scene) {
    // The game's own scenes only: the launcher and the theme scenes. A scene outside the
    // catalogue (a test or showroom scene, the proving ground played on its own) is left as it
    // is rather than switched away from.
    const bool gameScene = scene.name() == kLauncherSceneName ||
                           std::find(sceneNames.begin(), sceneNames.end(), scene.name()) != sceneNames.end();
    if (!gameScene) return;
    LoadLevelSettings();
    if (LocalizationManager::IsFrenchSelected()) ApplyFrenchNames();
}

void TrackManager::ApplyFrenchNames() {
    // Names are matched by position, and themes beyond the French table keep their catalogue name.
    // Scene names are not touched, so track paths do not depend on the language.
    for (size_t i = 0; i < themeNames.size() && i < std::size(kFrenchThemeNames); ++i)
        themeNames[i] = kFrenchThemeNames[i];
}

TrackManager::Counters TrackManager::RepairCounters(Counters c, int32_t sum, size_t orderLength) {
    // Growing from 10 to 12 levels with shown level 11 sets the index to 10, the eleventh entry.
    // Shrinking from 12 to 10 with index 11 gives 11 % 10 = 1.
    if (c.totalLevels != sum) {
        // Levels added: a player past the old last level goes on with the first new one, which
        // is appended to the order. Levels removed: an index past the new end wraps.
        if (c.totalLevels < sum && c.currentVisualLevel > c.totalLevels) c.currentLevel = c.totalLevels;
        if (c.totalLevels > sum && c.currentLevel >= sum && sum > 0) c.currentLevel %= sum;
        c.totalLevels = sum;
    }
    // Also catches a negative index from a hand-edited save.
    if (c.currentLevel < 0 || static_cast<size_t>(c.currentLevel) >= orderLength) c.currentLevel = 0;
    // Shown levels start at 1; an edited save's 0 or less shows the level being played instead.
    if (c.currentVisualLevel < 1) c.currentVisualLevel = c.currentLevel + 1;
    // With a non-empty order the index is now valid, and the shown level is at least 1. The shown
    // level may exceed the number of levels, as it keeps counting when the order starts over.
    return c;
}

void TrackManager::LoadLevelSettings() {
    InstallCounterCopy();
    // This counts tracks, not order entries. The order may repeat or omit tracks, so its length is
    // passed separately to check the index.
    const int32_t sum = std::accumulate(tracksInTheme.begin(), tracksInTheme.end(), int32_t{0});
    const Counters repaired = RepairCounters(ReadSavedCounters(), sum, levelOrder.size());
    currentLevel = repaired.currentLevel;
    currentVisualLevel = repaired.currentVisualLevel;
    totalLevels = repaired.totalLevels;
    PublishCounters();
    if (levelOrder.empty()) {
        Engine::Log::Error("TrackManager: the play order is empty; there is no level to load");
        return;
    }
    const std::string& scene = CurrentSceneName();
    Engine::Runtime* rt = Engine::Runtime::Current();
    // Coming from the launcher, this asks for the theme's scene and stops. Once that scene has
    // loaded, OnSceneLoaded calls this method again, the names match and the track is loaded.
    if (!rt || rt->activeScene().name() != scene) {
        if (GameplayManager* session = GameplayManager::Instance()) session->SwitchScene(scene);
        return;
    }
    currentThemeCount = levelOrder[static_cast<size_t>(currentLevel)].themeCount;
    StartSequence(LoadTrack(CurrentTrackPath()));
}

// The index wraps but the shown level goes on: with 10 levels, index 9 and shown level 10 become 0
// and 11. Only memory changes here, and LoadLevelSettings rereads the record, so a save must come
// before the next scene load for the step to last.
void TrackManager::SwitchLevel() {
    if (overrideLevel || levelOrder.empty()) return;
    currentLevel = (currentLevel + 1) % static_cast<int32_t>(levelOrder.size());
    if (currentVisualLevel < std::numeric_limits<int32_t>::max()) ++currentVisualLevel;
    PublishCounters();
}

void TrackManager::FindLevel(int32_t _theme, int32_t _level) {
    if (levelOrder.empty()) return;
    bool found = false;
    // The search does not stop at the first hit, so if the order lists a track twice, the later
    // entry is taken.
    for (size_t i = 0; i < levelOrder.size(); ++i) {
        if (levelOrder[i].themeCount == _theme && levelOrder[i].levelCount == _level) {
            currentLevel = static_cast<int32_t>(i);
            currentVisualLevel = static_cast<int32_t>(i) + 1;
            found = true;
        }
    }
    if (!found) {
        // An unknown pair falls back to the first level, and the save and scene switch below still
        // happen.
        currentLevel = 0;
        currentVisualLevel = 1;
    }
    WriteSavedLevel(currentLevel, currentVisualLevel);
    PublishCounters();
    SaveProgress();
    if (GameplayManager* session = GameplayManager::Instance()) session->SwitchScene(CurrentSceneName());
}

bool TrackManager::UseLevelForRun(int32_t visualLevel) {
    // Shown levels start at 1 and indexes at 0, so 3 selects index 2. A number outside the order
    // returns false and changes nothing.
    if (visualLevel < 1 || static_cast<size_t>(visualLevel) > levelOrder.size()) return false;
    currentLevel = visualLevel - 1;
    currentVisualLevel = visualLevel;
    WriteSavedLevel(currentLevel, currentVisualLevel);
    // Bring the record's total up to date too, so the next load keeps the index as it is.
    if (GameDataManager* data = GameDataManager::Instance())
        data->gameProgressData.totalLevel =
            std::accumulate(tracksInTheme.begin(), tracksInTheme.end(), int32_t{0});
    PublishCounters();
    // The record is changed in memory only; saving and loading the scene are left to the caller.
    return true;
}

const std::string& TrackManager::CurrentSceneName() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    // A negative index turns into a huge value in the cast, so this one test covers both ends.
    if (static_cast<size_t>(currentLevel) >= levelOrder.size()) return none;
    const auto theme = static_cast<size_t>(levelOrder[static_cast<size_t>(currentLevel)].themeCount);
    return theme < sceneNames.size() ? sceneNames[theme] : none;
}

std::string TrackManager::CurrentTrackPath() const {
    const std::string& scene = CurrentSceneName();
    if (scene.empty()) return {};
    return fmt::format("Track/{}/Track_{}", scene, levelOrder[static_cast<size_t>(currentLevel)].levelCount);
}

// The bots' catch-up reads the counters from the driving code, which does not know this manager.
void TrackManager::PublishCounters() const {
    auto& shared = Gameplay::Player::LevelCounters::Current();
    shared.currentVisualLevel = currentVisualLevel;
    shared.totalLevels = totalLevels;
}

// The path is taken by value so that the coroutine owns it while suspended; the caller passes a
// temporary that is gone by then.
Engine::Sequence TrackManager::LoadTrack(std::string path) {
    Tools::ResourceLoader* loader = nullptr;
    // The loader lives in the launcher scene; a scene played on its own may not have one yet.
    while (!(loader = FindLoader())) co_await Engine::EndOfFrame();
    // The callback runs a frame or more later, when this manager may already be destroyed. The Ref
    // tests false then, where a captured `this` would dangle.
    Engine::Ref<TrackManager> self(this);
    loader->InstantiateFromResources(path, [self](Engine::GameObject* track) {
        if (self) self->OnTrackArrived(track);
    });
    loader->UnloadResources();
}

void TrackManager::OnTrackArrived(Engine::GameObject* track) {
    ReferenceHolder* registry = ReferenceHolder::Instance();
    if (!track || !registry) {
        Engine::Log::Error(
            fmt::format("TrackManager: no track at '{}'; the race has no cars", CurrentTrackPath()));
        return;
    }
    registry->splineController = track->GetComponentInChildren<Gameplay::Spline::SplineController>();
    registry->finishLineHandler = track->GetComponentInChildren<Gameplay::FinishLineHandler>();
    registry->startLineHandler = track->GetComponentInChildren<Gameplay::StartLineHandler>();
    // All three parts are required: if one is missing, no cars are spawned, although the parts
    // that were found stay in the registry.
    if (!registry->splineController || !registry->finishLineHandler || !registry->startLineHandler) {
        Engine::Log::Error(fmt::format(
            "TrackManager: the track '{}' lacks its centre line, start line or finish line; no cars",
            CurrentTrackPath()));
        return;
    }
    GameplayManager* session = GameplayManager::Instance();
    if (!session) return;
    // Spawning comes last, so the centre line, start line and finish line can already be read from
    // the registry. The player's session must exist, and bots follow only if the catalogue asks
    // for them.
    session->SpawnCars();
    if (spawnBots) session->SpawnBots();
}

}  // namespace TorvaneArcadeRacing::Singletons
