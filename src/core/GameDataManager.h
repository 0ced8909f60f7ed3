#pragma once
// The persistent owner of the player's progress and of the car catalogue the garage and the
// race read. This first version holds the catalogue with the first-run per-car lists and the
// selected car; loading and saving the progress file join it later.

#include "core/GameDataSOScript.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace TorvaneArcadeRacing::Singletons {

class GameDataManager : public Engine::Component {
public:
    static GameDataManager* Instance() { return instance_.Get(); }

    // Where the catalogue is read from at creation: "catalogue/cars.json" under the assets.
    static std::filesystem::path DefaultCataloguePath();

    GameDataSOScript gameData;
    int32_t currentSelectedCarIndex = 0;

    // Replaces the catalogue with the one in `path` and resets the per-car lists to their
    // first-run values. A missing or broken file is logged and leaves the catalogue empty, so
    // a race still starts, on the cars' own tuning. Returns whether the file was read.
    bool LoadCatalogue(const std::filesystem::path& path);
    // The same from text; `sourceName` only names the origin in log messages.
    bool LoadCatalogueText(const std::string& text, const std::string& sourceName);

    // The catalogue entry of `carIndex`, or null when there is none.
    const CarStatsData* FindCarStats(int32_t carIndex) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void ResetPerCarListsToFirstRun();

    static inline Engine::Ref<GameDataManager> instance_;
};

}  // namespace TorvaneArcadeRacing::Singletons
