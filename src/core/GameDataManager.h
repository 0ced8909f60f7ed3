#pragma once
// The persistent owner of the player's progress and of the car and paint catalogues the garage
// and the race read. The progress lives in "gameProgressData.json" in the persistent data
// folder; the per-car paint selections and the settings live in the key-value store
// (core/PersistentKeys.h lists every key).
//
// The live objects (currencies, the catalogue's per-car lists, the owned paints, the selected
// car) are what every Part reads and changes; SaveData copies them into the record and writes it
// through the atomic replace, so a crash mid-save leaves the old file whole. A file that does not
// parse is kept aside as gameProgressData.json.corrupt[.N], never deleted; one that cannot be
// read is left as it is and never saved over during this run.

#include "core/CarCustomizationData.h"
#include "core/GameDataSOScript.h"
#include "core/GameProgressData.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TorvaneArcadeRacing::Singletons {

enum class Platform { Editor = 0, Android = 1, iOS = 2 };

class GameDataManager : public Engine::Component {
public:
    static GameDataManager* Instance() { return instance_.Get(); }

    static constexpr const char* kSaveFileName = "gameProgressData.json";
    // A save file larger than this is not a save file this game wrote (one is about 1 KB); it is
    // treated as unreadable rather than loaded into memory.
    static constexpr size_t kMaxSaveFileBytes = 1 << 20;
    static constexpr int kCarCount = 10;

    // Where the catalogues are read from at creation, under the assets.
    static std::filesystem::path DefaultCataloguePath();
    static std::filesystem::path DefaultPaintCataloguePath();

    // --- device values, recorded at creation ---------------------------------------------------
    Platform platform = Platform::Editor;
    std::string deviceID;
    std::string appVersion;
    int32_t bundleVersionCode = 0;

    // --- progress ------------------------------------------------------------------------------
    GameConsumablesData gameConsumablesData;  // live currencies
    GameDataSOScript gameData;                // car catalogue with the live per-car lists
    CarCustomizationData customizationData;   // paint catalogue
    GameProgressData gameProgressData;        // the loaded (or first-run) record
    int32_t currentSelectedCarIndex = 0;
    std::vector<int32_t> raceRewards = {300, 200, 150, 100, 50, 25};
    std::vector<int32_t> raceDiamondReward = {5, 4, 3, 0, 0, 0};
    std::vector<int32_t> upgradeCountPerStage = {3, 5, 7, 0};
    std::vector<int32_t> upgradeCountNegator = {3, 8, 15, 0};
    std::filesystem::path saveFilePath;
    float saveDelay = 5.0f;
    float lastSaveTime = 0.0f;
    std::vector<int32_t> selectedSkinIndex = std::vector<int32_t>(kCarCount, 0);
    std::vector<int32_t> unlockedSkinIndex = {0};
    std::vector<int32_t> selectedRimColorIndex = std::vector<int32_t>(kCarCount, 0);
    std::vector<int32_t> unlockedRimColorIndex = {0};
    // The paint and rim materials every player car body shares, so that one change repaints
    // the car in the race and in the garage at once. Set by whoever makes the car bodies.
    Engine::MaterialPtr skinMaterial;
    Engine::MaterialPtr rimMaterial;

    // The level manager's counters, copied into the record by every save. The level manager
    // installs this when it starts; without one the record keeps the counters it was loaded with.
    std::function<void(GameProgressData&)> copyLevelCounters;
    // Shows a notice popup (text key, button key, title key); the close callback runs when the
    // player closes it. Unset, the session's popup layer shows it; without either the notice
    // goes to the log and the close callback runs at once.
    std::function<void(const std::string&, const std::string&, const std::string&, std::function<void()>)>
        showNotice;

    // --- operations ----------------------------------------------------------------------------
    // Loads or creates the progress; run once at creation.
    void RetrieveData();
    // Writes the progress file now. False, with a log line, when it could not be written; the
    // old file is then as it was and the state in memory unchanged.
    bool SaveData();
    // A save at most every `saveDelay` seconds since the application started.
    void AttemptSaveData();
    // Erases all progress and settings. With the popup: "desc.deldata" and quit when closed if
    // there was a save file, otherwise "desc.nodata".
    void DeleteData(bool needPopup);
    int32_t CalculateStars() const;
    // Int arrays in the key-value store as text: 0, 3, 1 is stored as "0,3,1". Text the game did
    // not write (empty pieces, letters, numbers beyond int range) reads as an absent key.
    static void SaveIntArray(std::string_view key, const std::vector<int32_t>& array);
    static std::vector<int32_t> LoadIntArray(std::string_view key, int defaultSize);

    // The first-run record: 500 cash, 20 diamonds, 3 nitro, car 0 owned, cars 7 to 9 for sale.
    static GameProgressData FirstRunProgress();

    // The paint to show on `carIndex`: its selected skin or rim, or the car's default when
    // nothing (or nothing valid) is selected. Null only without a paint catalogue.
    const CarSkins* SkinForCar(int32_t carIndex) const;
    const CarRimColor* RimColorForCar(int32_t carIndex) const;

    // Whether this run may write the save file: false after a file that could not be read or
    // kept aside, so the player's file is never replaced by first-run values.
    bool CanSave() const { return canSave_; }

    // Replaces the car catalogue with the one in `path` and resets the per-car lists to their
    // first-run values. A missing or broken file is logged and leaves the catalogue empty, so
    // a race still starts, on the cars' own tuning. Returns whether the file was read.
    bool LoadCatalogue(const std::filesystem::path& path);
    // The same from text; `sourceName` names the origin in log messages.
    bool LoadCatalogueText(const std::string& text, const std::string& sourceName);
    // The paint catalogue; a broken one is logged and leaves the cars in their own colours.
    bool LoadPaintCatalogue(const std::filesystem::path& path);
    bool LoadPaintCatalogueText(const std::string& text, const std::string& sourceName);

    // The catalogue entry of `carIndex`, or null when there is none.
    const CarStatsData* FindCarStats(int32_t carIndex) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void ResetPerCarListsToFirstRun();
    void StartOver(const GameProgressData& firstRun);
    void UseLoadedRecord(const GameProgressData& record);
    void FitPerCarLists();
    bool KeepCorruptFileAside(const std::string& reason);
    void ClearKeyValueStore();
    void ApplyLiveState();

    bool canSave_ = true;
    static inline Engine::Ref<GameDataManager> instance_;
};

}  // namespace TorvaneArcadeRacing::Singletons
