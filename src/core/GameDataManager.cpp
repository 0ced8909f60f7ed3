/*
 * Keeps one car catalogue alive across scenes. The first instance to wake registers itself,
 * persists through scene loads and reads the JSON file. A load is all or nothing, and whether it
 * succeeds or fails it ends by resizing the per-car lists, so their lengths match the catalogue
 * and one index serves them all.
 */
#include "core/GameDataManager.h"

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TorvaneArcadeRacing::Singletons {

namespace {

// A fresh player owns the first car and may buy the three diamond cars at once.
constexpr int32_t kFirstRunUnlockStatus[] = {2, 0, 0, 0, 0, 0, 0, 1, 1, 1};

std::filesystem::path AssetsRoot() {
    // Lets an installed build or a test point at another copy of the data.
    if (const char* dir = std::getenv("VX_ASSETS_DIR"); dir && *dir) return dir;
    return VX_SOURCE_ASSETS;
}

}  // namespace

std::filesystem::path GameDataManager::DefaultCataloguePath() {
    return AssetsRoot() / "catalogue" / "cars.json";
}

void GameDataManager::Awake() {
    // A duplicate leaves before loading, so it never repeats the read or touches the registered
    // instance.
    if (instance_ && instance_.Get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    LoadCatalogue(DefaultCataloguePath());
}

void GameDataManager::OnDestroy() {
    // A destroyed duplicate also passes through here and must not clear the registered instance.
    if (instance_.Get() == this) instance_.Reset();
}

bool GameDataManager::LoadCatalogue(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        gameData = {};
        ResetPerCarListsToFirstRun();
        Engine::Log::Error(
            fmt::format("car catalogue {} cannot be opened; racing on the cars' own tuning", path.string()));
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadCatalogueText(text.str(), path.string());
}

bool GameDataManager::LoadCatalogueText(const std::string& text, const std::string& sourceName) {
    gameData = {};
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Cars are appended as they parse, so a failure has to discard the earlier ones too: if entry
    // 3 is broken, entries 0 to 2 go as well.
    auto fail = [&](const std::string& why) {
        gameData = {};
        ResetPerCarListsToFirstRun();
        Engine::Log::Error(
            fmt::format("car catalogue {}: {}; racing on the cars' own tuning", sourceName, why));
        return false;
    };
    // With exceptions off, a syntax error comes back as a discarded value.
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object() || !doc.contains("cars") || !doc["cars"].is_array()) return fail("no \"cars\" list");
    const nlohmann::json& cars = doc["cars"];
    for (size_t i = 0; i < cars.size(); ++i) {
        std::string error;
        std::optional<CarStatsData> car = CarStatsData::FromJson(cars[i], error);
        if (!car) return fail(fmt::format("car {}: {}", i, error));
        gameData.carStatsDatas.push_back(std::move(*car));
    }
    ResetPerCarListsToFirstRun();
    return true;
}

void GameDataManager::ResetPerCarListsToFirstRun() {
    const size_t count = gameData.carStatsDatas.size();
    gameData.carUpgradeStage.assign(count, 0);
    gameData.tsUpgradeCount.assign(count, 0);
    gameData.hUpgradeCount.assign(count, 0);
    gameData.aUpgradeCount.assign(count, 0);
    gameData.carUnlockStatus.assign(count, 0);
    // The shorter length wins: 3 cars get 2, 0, 0, while with 12 cars the last two stay 0
    // (locked).
    for (size_t i = 0; i < count && i < std::size(kFirstRunUnlockStatus); ++i)
        gameData.carUnlockStatus[i] = kFirstRunUnlockStatus[i];
    // A selection beyond a shorter catalogue falls back to 0. An empty catalogue gives 0 too, and
    // FindCarStats(0) then returns null.
    if (currentSelectedCarIndex < 0 || static_cast<size_t>(currentSelectedCarIndex) >= count)
        currentSelectedCarIndex = 0;
}

const CarStatsData* GameDataManager::FindCarStats(int32_t carIndex) const {
    if (carIndex < 0 || static_cast<size_t>(carIndex) >= gameData.carStatsDatas.size()) return nullptr;
    // Points into the vector, so the next catalogue load invalidates it; don't keep it across one.
    return &gameData.carStatsDatas[static_cast<size_t>(carIndex)];
}

}  // namespace TorvaneArcadeRacing::Singletons
