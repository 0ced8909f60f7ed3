#pragma once
// One car of the catalogue: its price, the stars it asks for, the cost of each upgrade, and the
// range of each stat. Every stat moves linearly from its min to its max over 15 upgrades; the
// shown values feed the garage, the physics values the race.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CarStatsData {
    // The name a player sees in the garage and the race report.
    std::string displayName;
    int32_t carPrice = 0;
    int32_t requiredStars = 0;
    std::vector<int32_t> upgradeCost;

    // Shown values: top speed in km/h, handling and acceleration on the garage's scale.
    float minTopSpeedVis = 0.0f;
    float maxTopSpeedVis = 0.0f;
    float minHandlingVis = 0.0f;
    float maxHandlingVis = 0.0f;
    float minAccelVis = 0.0f;
    float maxAccelVis = 0.0f;

    // Physics values: top speed in world units per second, lane-change rate, throttle rise rate.
    float minTopSpeedPhy = 0.0f;
    float maxTopSpeedPhy = 0.0f;
    float minHandlingPhy = 0.0f;
    float maxHandlingPhy = 0.0f;
    float minAccelPhy = 0.0f;
    float maxAccelPhy = 0.0f;

    static constexpr int kUpgradeCount = 15;

    // Reads one catalogue entry with every number within its stated range (CarStatsData.cpp) and
    // each min no greater than its max; the speeds and the physics rates are required. On a problem nothing comes back
    // and `error` names `where` (the file and the car) and the field.
    static std::optional<CarStatsData> FromJson(const nlohmann::json& json, const std::string& where,
                                                std::string& error);
};
