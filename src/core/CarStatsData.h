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

    // Reads one catalogue entry. Missing fields keep their defaults; a wrong type or a shown
    // top speed that is not positive (the speed gauge divides by it) gives nothing and `error`
    // says why.
    static std::optional<CarStatsData> FromJson(const nlohmann::json& json, std::string& error);
};
