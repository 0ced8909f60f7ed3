#pragma once
// The persistent level manager: which level is played next, and bringing its track into the
// world. The levels are grouped into themes, each with its own scene; a fixed play order lists
// them as (theme, track) pairs and is walked forever, the order index wrapping while the level
// number shown to the player keeps counting. On every scene load the counters are read from the
// progress record and repaired if the number of levels changed; then either the level's theme
// scene is asked for or, in that scene, the track is loaded and the cars are asked for.

#include "core/LevelCatalogue.h"
#include "core/LevelDetail.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace TorvaneArcadeRacing::Singletons {

class TrackManager : public Engine::Component {
public:
    static TrackManager* Instance() { return instance_.Get(); }

    static constexpr const char* kFrenchThemeNames[] = {"Maison de jouets", "Métavers", "Ciel",  "Port",
                                                        "Chocolat",         "Désert",   "Espace"};

    // --- authored (from the level catalogue) -------------------------------------------------
    std::vector<std::string> themeNames;
    std::vector<std::string> sceneNames;
    std::vector<int32_t> tracksInTheme;
    std::vector<LevelDetail> levelOrder;
    bool spawnBots = true;
    // When true, finishing a race does not advance the level; the catalogue's value decides.
    bool overrideLevel = true;

    // --- counters ----------------------------------------------------------------------------
    int32_t currentThemeCount = 0;
    int32_t currentLevel = 0;        // index into levelOrder
    int32_t currentVisualLevel = 1;  // the level number shown, from 1, never wrapping
    int32_t totalLevels = 0;         // the sum of tracksInTheme once repaired

    // Takes the themes, tracks, order and switches of `catalogue`. Awake uses the shipped file.
    void UseCatalogue(const LevelCatalogue& catalogue);

    // Loads the counters, repairs them and starts the scene or the track load.
    void LoadLevelSettings();
    // Advances to the next level (unless overrideLevel); played when the scene next switches.
    void SwitchLevel();
    // Jumps to the last entry of the play order with this theme and track number (entry 0 when
    // none has them), saves, and loads its scene.
    void FindLevel(int32_t _theme, int32_t _level);

    // The counters as read from the progress record, and what LoadLevelSettings makes of them
    // when the levels summed to `sum` and the play order has `orderLength` entries.
    struct Counters {
        int32_t currentLevel = 0;
        int32_t currentVisualLevel = 1;
        int32_t totalLevels = 0;
        bool operator==(const Counters&) const = default;
    };
    static Counters RepairCounters(Counters saved, int32_t sum, size_t orderLength);

    // For a run that plays a given level without touching the save (headless races, screenshots):
    // entry `visualLevel` - 1 of the play order, shown as `visualLevel`, set here and in the
    // progress record, nothing written. False when the order has no such entry.
    bool UseLevelForRun(int32_t visualLevel);

    // The scene and track of the level being played.
    const std::string& CurrentSceneName() const;
    std::string CurrentTrackPath() const;
    // The French theme names replace the authored ones by index.
    void ApplyFrenchNames();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(Engine::Scene& scene);
    void PublishCounters() const;
    Engine::Sequence LoadTrack(std::string path);
    void OnTrackArrived(Engine::GameObject* track);

    static inline Engine::Ref<TrackManager> instance_;
    Engine::EventSubscription sceneLoadedSubscription_ = 0;
};

}  // namespace TorvaneArcadeRacing::Singletons
