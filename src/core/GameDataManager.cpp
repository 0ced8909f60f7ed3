/*
 * Brings the player's progress and the two catalogues into memory at creation and writes the
 * progress back later. Loading the car catalogue sizes the per-car lists and sets them to
 * first-run values, then RetrieveData fills them from the save file or starts over. Both outcomes
 * end in ApplyLiveState, which derives the remaining live members. SaveData is the way back: live
 * members to record, record to file. canSave_ links the two directions: loading settles it, and
 * while it is false SaveData still updates the record and the settings but leaves the file alone.
 */
#include "core/GameDataManager.h"

#include "core/GameplayManager.h"
#include "core/PersistentKeys.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "ui/PopupScreenHandler.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace TorvaneArcadeRacing::Singletons {

namespace {

// A fresh player owns the first car and may buy the three diamond cars at once.
constexpr int32_t kFirstRunUnlockStatus[] = {2, 0, 0, 0, 0, 0, 0, 1, 1, 1};
// Passed to the read of either catalogue as its size limit: 1 << 20 is 1,048,576 bytes.
constexpr size_t kMaxCatalogueBytes = 1u << 20;

std::filesystem::path AssetsRoot() {
    // Lets an installed build or a test point at another copy of the data.
    if (const char* dir = std::getenv("VX_ASSETS_DIR"); dir && *dir) return dir;
    // Reached when VX_ASSETS_DIR is unset or set to an empty string, which count as the same
    // thing. The macro is fixed when the program is built.
    return VX_SOURCE_ASSETS;
}

// The exact inverse of ParseIntArray for a non-empty list: {-1, 12} becomes "-1,12". An empty list
// becomes an empty text, which ParseIntArray refuses.
std::string Joined(const std::vector<int32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

// Only text of the SaveIntArray form: decimal numbers in int32 range separated by single commas.
std::optional<std::vector<int32_t>> ParseIntArray(std::string_view text) {
    std::vector<int32_t> values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // With "4,,7" the first piece is "4"; the second search starts at 2, finds the comma there
        // and yields an empty piece, so the whole text is refused. After a trailing comma, start
        // equals the text's length, which substr still accepts, and the last piece is empty as
        // well.
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        int32_t value = 0;
        const char* first = piece.data();
        const char* last = piece.data() + piece.size();
        // The empty test has to come first, because front() on an empty view is undefined. A
        // leading space or plus sign is refused here.
        if (piece.empty() || (piece.front() != '-' && (piece.front() < '0' || piece.front() > '9'))) return std::nullopt;
        auto [end, ec] = std::from_chars(first, last, value);
        // "12x" stops the conversion at the x, so end differs from last, and "99999999999" sets an
        // out-of-range error. One bad piece rejects the whole list instead of leaving a partly
        // read one.
        if (ec != std::errc() || end != last) return std::nullopt;
        values.push_back(value);
        // No further comma means this was the last piece. This is the only successful way out of
        // the loop.
        if (comma == std::string_view::npos) return values;
        start = comma + 1;
    }
}

// A saved per-car list of another length than the catalogue's is fitted to it: missing cars take
// their first-run value, extra entries are dropped, so no Part reads past a list's end.
void FitList(std::vector<int32_t>& list, const std::vector<int32_t>& firstRun) {
    // A saved unlock list of eight entries fitted to ten gets the first-run value 1 for cars 8 and
    // 9, while one of twelve loses its last two. The existing entries are not changed.
    const size_t count = firstRun.size();
    for (size_t i = list.size(); i < count; ++i) list.push_back(firstRun[i]);
    list.resize(count);
}

// Needs low <= high, as std::clamp does. With 0 and 15, a saved -4 becomes 0 and 99 becomes 15.
void ClampList(std::vector<int32_t>& list, int32_t low, int32_t high) {
    for (int32_t& value : list) value = std::clamp(value, low, high);
}

// Owned paints always include 0, the paint everybody owns.
std::vector<int32_t> WithDefaultPaint(std::vector<int32_t> owned) {
    // The paint is appended, so {4, 2} becomes {4, 2, 0} and the saved order is kept. An empty
    // list becomes {0}.
    if (std::find(owned.begin(), owned.end(), 0) == owned.end()) owned.push_back(0);
    return owned;
}

}  // namespace

std::filesystem::path GameDataManager::DefaultCataloguePath() {
    return AssetsRoot() / "catalogue" / "cars.json";
}

std::filesystem::path GameDataManager::DefaultPaintCataloguePath() {
    return AssetsRoot() / "catalogue" / "paints.json";
}

// The catalogue must be loaded before the progress: LoadCatalogue resets the per-car lists, so in
// the other order it would wipe what RetrieveData had just put there. saveFilePath also has to be
// set before RetrieveData uses it.
void GameDataManager::Awake() {
    // A second manager destroys its own object and returns before it loads anything, so the first
    // one keeps its state and stays the instance.
    if (instance_ && instance_.Get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    LoadCatalogue(DefaultCataloguePath());
    LoadPaintCatalogue(DefaultPaintCataloguePath());
    saveFilePath = Engine::Paths::persistentDataPath() / kSaveFileName;
    RetrieveData();
    platform = Platform::Android;
    bundleVersionCode = Engine::Device::VersionCode();
    deviceID = Engine::Device::UniqueIdentifier();
    appVersion = Engine::Device::AppVersion();
}

void GameDataManager::OnDestroy() {
    // The check matters for a rejected duplicate: its destruction must not clear the reference to
    // the manager that is still in use.
    if (instance_.Get() == this) instance_.Reset();
}

// ---- progress -------------------------------------------------------------------------------

GameProgressData GameDataManager::FirstRunProgress() {
    GameProgressData record;
    // Filled by position, so the order of these numbers has to follow that of the members in
    // GameConsumablesData.
    record.gameCurrencyData = {500, 20, 3, 0, 0};
    GameDataSOUserData lists;
    lists.carUpgradeStage.assign(kCarCount, 0);
    lists.tsUpgradeCount.assign(kCarCount, 0);
    lists.hUpgradeCount.assign(kCarCount, 0);
    lists.aUpgradeCount.assign(kCarCount, 0);
    // This list needs kCarCount entries like the four above, because FitPerCarLists takes the
    // length of each of these lists as the length to fit the saved one to.
    lists.carUnlockStatus.assign(std::begin(kFirstRunUnlockStatus), std::end(kFirstRunUnlockStatus));
    record.gameDataSOUserData = std::move(lists);
    record.currentSelectedCarIndex = 0;
    record.unlockedSkinIndex = {0};
    record.unlockedRimColorIndex = {0};
    record.currentLevel = 0;
    record.currentVisualLevel = 1;
    record.totalLevel = 0;
    return record;
}

// Sorts the start into four cases: no file, a file that cannot be read, a file that does not
// parse, and a good record. Only the no-file case and a damaged file that was successfully set
// aside clear the settings and write a new save at once.
void GameDataManager::RetrieveData() {
    // Set again on each call, so that a refusal from an earlier load does not carry over. The
    // failure branches below turn it off.
    canSave_ = true;
    Engine::AtomicFile::RemoveLeftovers(saveFilePath);
    const Engine::FileReadResult read = Engine::AtomicFile::Read(saveFilePath, kMaxSaveFileBytes);
    if (read.status == Engine::FileStatus::NotFound) {
        // Must precede StartOver, which reads the paint selections from this store through
        // ApplyLiveState. In the other order the old selections would stay in memory although only
        // paint 0 is owned.
        ClearKeyValueStore();
        StartOver(FirstRunProgress());
        // Written at once: until a save file exists every start is a first run, and a first run
        // clears the settings, so settings chosen before the first save would be lost next time.
        SaveData();
        return;
    }
    if (!read.ok()) {
        // A file that exists but cannot be read is not a damaged file: it stays exactly as it is
        // and is never saved over during this run.
        canSave_ = false;
        Engine::Log::Error(fmt::format(
            "The save file cannot be read ({}); playing on first-run progress that will not be saved",
            read.error));
        // The settings are not cleared in this case, so paint selections stored earlier are still
        // picked up here.
        StartOver(FirstRunProgress());
        return;
    }
    std::string problem;
    std::optional<GameProgressData> record = GameProgressData::FromJsonText(read.contents, problem);
    if (!record) {
        // KeepCorruptFileAside has already turned canSave_ off when it returns false, so returning
        // without deleting or saving leaves the damaged file in place.
        if (!KeepCorruptFileAside(problem)) {
            StartOver(FirstRunProgress());
            return;
        }
        // Runs only once the damaged file has been kept under another name. It clears the settings
        // and removes whatever is still found at saveFilePath, without a popup.
        DeleteData(false);
        StartOver(FirstRunProgress());
        // Has to follow StartOver, since SaveData builds the record from the live members and not
        // from the first-run record itself.
        SaveData();
        return;
    }
    UseLoadedRecord(*record);
}

bool GameDataManager::KeepCorruptFileAside(const std::string& reason) {
    const Engine::KeepAsideResult kept = Engine::AtomicFile::KeepAside(saveFilePath);
    if (kept.ok()) {
        Engine::Log::Warning(fmt::format("The save file {} is damaged ({}); it was kept as {} and progress starts over",
                                         saveFilePath.string(), reason, kept.keptAs.string()));
        return true;
    }
    canSave_ = false;
    Engine::Log::Error(fmt::format(
        "The save file {} is damaged ({}) and could not be kept aside ({}); playing on first-run progress "
        "that will not be saved over it",
        saveFilePath.string(), reason, kept.error));
    return false;
}

// The record must carry its per-car lists: the optional is dereferenced without a test, which
// FirstRunProgress satisfies by filling it each time. Only the player's lists in gameData are
// replaced; the loaded carStatsDatas stay.
void GameDataManager::StartOver(const GameProgressData& firstRun) {
    gameProgressData = firstRun;
    gameData.carUpgradeStage = firstRun.gameDataSOUserData->carUpgradeStage;
    gameData.tsUpgradeCount = firstRun.gameDataSOUserData->tsUpgradeCount;
    gameData.hUpgradeCount = firstRun.gameDataSOUserData->hUpgradeCount;
    gameData.aUpgradeCount = firstRun.gameDataSOUserData->aUpgradeCount;
    gameData.carUnlockStatus = firstRun.gameDataSOUserData->carUnlockStatus;
    unlockedSkinIndex = {0};
    unlockedRimColorIndex = {0};
    ApplyLiveState();
}

void GameDataManager::UseLoadedRecord(const GameProgressData& record) {
    gameProgressData = record;
    // A record without this object leaves the lists as the catalogue load set them, at first-run
    // values when this runs from Awake. The rest of the record is still used.
    if (record.gameDataSOUserData) {
        gameData.carUpgradeStage = record.gameDataSOUserData->carUpgradeStage;
        gameData.tsUpgradeCount = record.gameDataSOUserData->tsUpgradeCount;
        gameData.hUpgradeCount = record.gameDataSOUserData->hUpgradeCount;
        gameData.aUpgradeCount = record.gameDataSOUserData->aUpgradeCount;
        gameData.carUnlockStatus = record.gameDataSOUserData->carUnlockStatus;
    }
    FitPerCarLists();
    unlockedSkinIndex = WithDefaultPaint(record.unlockedSkinIndex);
    unlockedRimColorIndex = WithDefaultPaint(record.unlockedRimColorIndex);
    ApplyLiveState();
}

// The target length is that of the first-run lists, kCarCount entries, whatever number of cars the
// loaded catalogue has. Fitting comes before clamping, so the added values pass through the same
// limits.
void GameDataManager::FitPerCarLists() {
    const GameProgressData firstRun = FirstRunProgress();
    const GameDataSOUserData& lists = *firstRun.gameDataSOUserData;
    FitList(gameData.carUpgradeStage, lists.carUpgradeStage);
    FitList(gameData.tsUpgradeCount, lists.tsUpgradeCount);
    FitList(gameData.hUpgradeCount, lists.hUpgradeCount);
    FitList(gameData.aUpgradeCount, lists.aUpgradeCount);
    FitList(gameData.carUnlockStatus, lists.carUnlockStatus);
    // Values outside what the game can write would index past the stage tables and the stat
    // ranges; they are brought back within them.
    ClampList(gameData.carUpgradeStage, 0, 3);
    // 15 equals 3 + 5 + 7, the sum of upgradeCountPerStage, and the stage limit of 3 above is the
    // last index of that four-entry table.
    ClampList(gameData.tsUpgradeCount, 0, 15);
    ClampList(gameData.hUpgradeCount, 0, 15);
    ClampList(gameData.aUpgradeCount, 0, 15);
    ClampList(gameData.carUnlockStatus, 0, 2);
}

// Expects gameProgressData to be in place already, so both callers assign it first. The paint
// selections come from the key-value store and not from the record.
void GameDataManager::ApplyLiveState() {
    gameConsumablesData = gameProgressData.gameCurrencyData;
    currentSelectedCarIndex = gameProgressData.currentSelectedCarIndex;
    // The valid range is 0 to 9, so a saved 10 selects car 0. Only the live index is corrected;
    // the record takes it over at the next SaveData.
    if (currentSelectedCarIndex < 0 || currentSelectedCarIndex >= kCarCount) {
        Engine::Log::Warning(fmt::format("The save file selects car {}, which does not exist; car 0 is selected",
                                         currentSelectedCarIndex));
        currentSelectedCarIndex = 0;
    }
    // The current size only serves when the key is absent or unreadable. A stored list keeps its
    // own length, which is why SkinForCar and RimColorForCar check the car against it.
    selectedSkinIndex =
        LoadIntArray(PersistentKeys::SelectedSkinIndex, static_cast<int>(selectedSkinIndex.size()));
    selectedRimColorIndex =
        LoadIntArray(PersistentKeys::SelectedRimColorIndex, static_cast<int>(selectedRimColorIndex.size()));
}

// The record is refreshed before canSave_ is looked at, so it matches the live members even when
// nothing is written. The result speaks for the progress file only.
bool GameDataManager::SaveData() {
    gameProgressData.gameCurrencyData = gameConsumablesData;
    gameProgressData.gameDataSOUserData = GameDataSOUserData{gameData.carUpgradeStage, gameData.tsUpgradeCount,
                                                             gameData.hUpgradeCount, gameData.aUpgradeCount,
                                                             gameData.carUnlockStatus};
    gameProgressData.unlockedSkinIndex = unlockedSkinIndex;
    gameProgressData.unlockedRimColorIndex = unlockedRimColorIndex;
    gameProgressData.currentSelectedCarIndex = currentSelectedCarIndex;
    // Called after the other fields are copied and given the whole record, so whatever the
    // callback writes is what gets saved.
    if (copyLevelCounters) copyLevelCounters(gameProgressData);
    bool saved = false;
    if (!canSave_) {
        Engine::Log::Warning(fmt::format("Progress was not saved: {} is kept as it was found this run",
                                         saveFilePath.string()));
    } else if (Engine::FileResult written = Engine::AtomicFile::Write(saveFilePath, gameProgressData.ToJsonText());
               !written) {
        Engine::Log::Error(fmt::format("Progress was not saved: {}", written.error));
    } else {
        saved = true;
    }
    // Outside the branches on purpose: the settings are stored even when the progress file is
    // blocked or its write failed.
    Engine::Prefs::Save();
    return saved;
}

void GameDataManager::AttemptSaveData() {
    const float now = Engine::Time::realtimeSinceStartup();
    // With lastSaveTime at 0 and a delay of 5, a call at 3.0 seconds is skipped and one at 5.1
    // saves. A skipped call is not queued, so the change waits for a later save. A direct SaveData
    // does not restart the interval.
    if (now - lastSaveTime > saveDelay) {
        SaveData();
        // Updated whatever SaveData returned, so a failed write is also retried only after the
        // full delay.
        lastSaveTime = now;
    }
}

void GameDataManager::ClearKeyValueStore() {
    Engine::Prefs::DeleteAll();
}

// Erases what is stored but leaves the members in memory as they are. A caller that carries on
// must start over before the next save, as RetrieveData does, or the old progress is written
// again.
void GameDataManager::DeleteData(bool needPopup) {
    ClearKeyValueStore();
    Engine::Prefs::Save();
    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing.
    const bool hadFile = std::filesystem::exists(saveFilePath, error);
    if (hadFile) {
        if (Engine::FileResult removed = Engine::AtomicFile::Remove(saveFilePath); !removed)
            Engine::Log::Error(fmt::format("The save file could not be deleted: {}", removed.error));
    }
    if (!needPopup) return;
    // Tries three outlets in order: the installed showNotice, the session's popup layer, then the
    // log. An installed showNotice receives an empty close callback when there was no file, and
    // calling an empty std::function throws, so it has to test it.
    auto notice = [this](const char* text, std::function<void()> onClose) {
        if (showNotice) {
            showNotice(text, "button.ok", "title.alert", std::move(onClose));
            return;
        }
        GameplayManager* session = GameplayManager::Instance();
        if (PopupScreenHandler* popups = session ? session->popupScreen.Get() : nullptr) {
            // The popup is handed a callable function in every case: an empty onClose is replaced
            // by one that does nothing.
            popups->ShowPopup(text, "button.ok", -1, "title.alert", false, onClose ? onClose : [] {}, [] {});
            return;
        }
        Engine::Log::Info(fmt::format("Notice \"{}\"", text));
        if (onClose) onClose();
    };
    if (hadFile)
        notice("desc.deldata", [] { Engine::Device::Quit(); });
    else
        notice("desc.nodata", nullptr);
}

int32_t GameDataManager::CalculateStars() const {
    // Sums the upgrade stages: 3, 1 and eight zeros give 4. With ten cars and stages limited to 3
    // the most is 30. The stars field of the currencies is not touched.
    int32_t stars = 0;
    for (int32_t stage : gameData.carUpgradeStage) stars += stage;
    return stars;
}

void GameDataManager::SaveIntArray(std::string_view key, const std::vector<int32_t>& array) {
    Engine::Prefs::SetString(key, Joined(array));
    Engine::Prefs::Save();
}

std::vector<int32_t> GameDataManager::LoadIntArray(std::string_view key, int defaultSize) {
    const std::vector<int32_t> absent(static_cast<size_t>(std::max(defaultSize, 0)), 0);
    if (!Engine::Prefs::HasKey(key)) return absent;
    std::optional<std::vector<int32_t>> values = ParseIntArray(Engine::Prefs::GetString(key));
    if (!values) {
        Engine::Log::Warning(fmt::format("The setting \"{}\" is not a list of numbers; it reads as unset", key));
        return absent;
    }
    return *values;
}

// ---- paints ---------------------------------------------------------------------------------

const CarSkins* GameDataManager::SkinForCar(int32_t carIndex) const {
    const CarSkinsData& skins = customizationData.carSkinsData;
    // The negative test must come before the cast, which would turn -1 into a huge index. An index
    // past the default skins gives null too.
    if (carIndex < 0 || static_cast<size_t>(carIndex) >= skins.carDefaultSkin.size()) return nullptr;
    const size_t car = static_cast<size_t>(carIndex);
    const int32_t selected = car < selectedSkinIndex.size() ? selectedSkinIndex[car] : 0;
    // 0 means the car's own default, so entry 0 of allSkin is not returned here. With six skins,
    // selections 1 to 5 are used and 6 falls back to the default. The pointer refers into
    // customizationData and is invalid once a paint catalogue is loaded again.
    if (selected > 0 && static_cast<size_t>(selected) < skins.allSkin.size()) return &skins.allSkin[selected];
    return &skins.carDefaultSkin[car];
}

const CarRimColor* GameDataManager::RimColorForCar(int32_t carIndex) const {
    const CarRimColorData& rims = customizationData.carRimColorData;
    if (carIndex < 0 || static_cast<size_t>(carIndex) >= rims.carDefaultRimColor.size()) return nullptr;
    const size_t car = static_cast<size_t>(carIndex);
    const int32_t selected = car < selectedRimColorIndex.size() ? selectedRimColorIndex[car] : 0;
    // The same rule as in SkinForCar: 0, a negative or a too large selection shows the car's
    // default rim.
    if (selected > 0 && static_cast<size_t>(selected) < rims.allRimColor.size()) return &rims.allRimColor[selected];
    return &rims.carDefaultRimColor[car];
}

// ---- catalogues -----------------------------------------------------------------------------

bool GameDataManager::LoadCatalogue(const std::filesystem::path& path) {
    const Engine::FileReadResult read = Engine::AtomicFile::Read(path, kMaxCatalogueBytes);
    if (!read.ok()) {
        gameData = {};
        // gameData was just emptied, so this leaves the per-car lists empty and sets the selected
        // car to 0.
        ResetPerCarListsToFirstRun();
        Engine::Log::Error(fmt::format("car catalogue {} cannot be read ({}); racing on the cars' own tuning",
                                       path.string(), read.error));
        return false;
    }
    return LoadCatalogueText(read.contents, path.string());
}

bool GameDataManager::LoadCatalogueText(const std::string& text, const std::string& sourceName) {
    gameData = {};
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Also drops the cars already added before the failing one, so a catalogue is taken whole or
    // not at all.
    auto fail = [&](const std::string& why) {
        gameData = {};
        ResetPerCarListsToFirstRun();
        Engine::Log::Error(fmt::format("car catalogue {}; racing on the cars' own tuning", why));
        return false;
    };
    // With exceptions turned off, a parse failure comes back as a discarded value and has to be
    // tested for.
    if (doc.is_discarded()) return fail(fmt::format("{}: not valid JSON", sourceName));
    // The order of the tests matters: operator[] on a const object with a missing key is
    // undefined, so contains has to come first.
    if (!doc.is_object() || !doc.contains("cars") || !doc["cars"].is_array())
        return fail(fmt::format("{}: no \"cars\" list", sourceName));
    const nlohmann::json& cars = doc["cars"];
    // The per-car lists and selections have ten entries, so a longer list would have cars
    // nobody can own; a shorter one (a test's) is fine.
    if (cars.empty() || cars.size() > static_cast<size_t>(kCarCount))
        return fail(fmt::format("{}: \"cars\" lists {} cars, expected 1 to {}", sourceName, cars.size(), kCarCount));
    for (size_t i = 0; i < cars.size(); ++i) {
        std::string error;
        std::optional<CarStatsData> car =
            CarStatsData::FromJson(cars[i], fmt::format("{}: car {}", sourceName, i), error);
        if (!car) return fail(error);
        gameData.carStatsDatas.push_back(std::move(*car));
    }
    // The lists are sized from carStatsDatas, so this has to wait until the last car has been
    // added.
    ResetPerCarListsToFirstRun();
    return true;
}

bool GameDataManager::LoadPaintCatalogue(const std::filesystem::path& path) {
    const Engine::FileReadResult read = Engine::AtomicFile::Read(path, kMaxCatalogueBytes);
    if (!read.ok()) {
        customizationData = {};
        Engine::Log::Error(fmt::format("paint catalogue {} cannot be read ({}); cars keep their own colours",
                                       path.string(), read.error));
        return false;
    }
    return LoadPaintCatalogueText(read.contents, path.string());
}

bool GameDataManager::LoadPaintCatalogueText(const std::string& text, const std::string& sourceName) {
    std::string error;
    std::optional<CarCustomizationData> data =
        CarCustomizationData::FromJsonText(text, kCarCount, sourceName, error);
    // The old paint catalogue is dropped on failure, not kept. Unlike a car catalogue load,
    // neither outcome touches the player's progress.
    if (!data) {
        customizationData = {};
        Engine::Log::Error(fmt::format("paint catalogue {}; cars keep their own colours", error));
        return false;
    }
    customizationData = std::move(*data);
    return true;
}

void GameDataManager::ResetPerCarListsToFirstRun() {
    // A three-car catalogue gives an unlock list of {2, 0, 0}, while a full one also marks cars 7
    // to 9 with 1.
    const size_t count = gameData.carStatsDatas.size();
    gameData.carUpgradeStage.assign(count, 0);
    gameData.tsUpgradeCount.assign(count, 0);
    gameData.hUpgradeCount.assign(count, 0);
    gameData.aUpgradeCount.assign(count, 0);
    gameData.carUnlockStatus.assign(count, 0);
    for (size_t i = 0; i < count && i < std::size(kFirstRunUnlockStatus); ++i)
        gameData.carUnlockStatus[i] = kFirstRunUnlockStatus[i];
    // With an empty catalogue the second test holds for any index, so the selection becomes 0 even
    // though there is no car 0.
    if (currentSelectedCarIndex < 0 || static_cast<size_t>(currentSelectedCarIndex) >= count)
        currentSelectedCarIndex = 0;
}

const CarStatsData* GameDataManager::FindCarStats(int32_t carIndex) const {
    // The returned pointer refers into the catalogue's vector, so it must not be held across
    // another car catalogue load.
    if (carIndex < 0 || static_cast<size_t>(carIndex) >= gameData.carStatsDatas.size()) return nullptr;
    return &gameData.carStatsDatas[static_cast<size_t>(carIndex)];
}

}  // namespace TorvaneArcadeRacing::Singletons
