#pragma once
// The records of the save file, "gameProgressData.json". Field order is the declaration order
// and is the order in the file; every save writes every field.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The player's currencies.
struct GameConsumablesData {
    int32_t cash = 0;
    int32_t diamond = 0;
    int32_t nitro = 0;
    // The sum of every car's completed upgrade stages.
    int32_t stars = 0;
    // Rewarded ads watched, counted towards the cars that ads unlock.
    int32_t adsWatched = 0;

    bool operator==(const GameConsumablesData&) const = default;
};

// The five per-car lists, one entry per car of the catalogue.
struct GameDataSOUserData {
    std::vector<int32_t> carUpgradeStage;
    std::vector<int32_t> tsUpgradeCount;
    std::vector<int32_t> hUpgradeCount;
    std::vector<int32_t> aUpgradeCount;
    // 0 locked, 1 available to buy, 2 owned.
    std::vector<int32_t> carUnlockStatus;

    bool operator==(const GameDataSOUserData&) const = default;
};

struct GameProgressData {
    GameConsumablesData gameCurrencyData;
    // Absent in a file written without it; the catalogue's own lists then stay in use.
    std::optional<GameDataSOUserData> gameDataSOUserData;
    int32_t currentSelectedCarIndex = 0;
    std::vector<int32_t> unlockedSkinIndex;
    std::vector<int32_t> unlockedRimColorIndex;
    // Index into the level order; the level number shown to the player (1-based, never wraps);
    // the number of levels when last saved.
    int32_t currentLevel = 0;
    int32_t currentVisualLevel = 1;
    int32_t totalLevel = 0;

    bool operator==(const GameProgressData&) const = default;

    // Pretty-printed JSON, four-space indent, fields in declaration order, ending in a newline.
    std::string ToJsonText() const;

    // The record in `text`. Fields missing from the text keep the values of a new record and
    // unknown fields are ignored. Text that is not JSON, a top level that is not an object, or a
    // known field of the wrong type (a number that is not a whole number in int32 range, an
    // array holding anything else) gives nothing and `error` says what and where.
    static std::optional<GameProgressData> FromJsonText(const std::string& text, std::string& error);
};
