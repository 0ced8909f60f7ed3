#include "core/CarStatsData.h"

#include "core/CatalogueReader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// The ranges an authored car must keep to. Prices and costs stay far inside int32; speeds are
// positive (the speed gauge and the race both divide by them) and below what the physics step
// can follow; rates are positive so a car can always steer and speed up.
constexpr int64_t kMaxPrice = 10000000;
constexpr int64_t kMaxRequiredStars = 30;  // ten cars, three stages each
constexpr int64_t kMaxUpgradeCost = 10000000;
constexpr double kMaxShownTopSpeed = 1000.0;  // km/h
constexpr double kMaxShownRating = 1000.0;    // the garage's handling and acceleration scale
constexpr double kMinPhysicsTopSpeed = 5.0;   // m/s
constexpr double kMaxPhysicsTopSpeed = 200.0;
constexpr double kMinRate = 0.01;  // per second
constexpr double kMaxRate = 100.0;

}  // namespace

std::optional<CarStatsData> CarStatsData::FromJson(const nlohmann::json& json, const std::string& where,
                                                   std::string& error) {
    std::string named = where;
    if (json.is_object()) {
        auto name = json.find("displayName");
        if (name != json.end() && name->is_string()) named = fmt::format("{} (\"{}\")", where, name->get<std::string>());
    }
    CatalogueReader in(json, named);
    CarStatsData car;
    // The garage's fields may be left out of a catalogue made for a race (they keep their
    // defaults); what the race divides by or steers with is always required.
    in.Text("displayName", car.displayName, 40, false);
    in.Int("carPrice", car.carPrice, 0, kMaxPrice, false);
    in.Int("requiredStars", car.requiredStars, 0, kMaxRequiredStars, false);
    if (in.Find("upgradeCost", false)) in.IntList("upgradeCost", car.upgradeCost, kUpgradeCount, 1, kMaxUpgradeCost);
    auto pair = [&](const char* minName, float& min, const char* maxName, float& max, double low, double high,
                    bool required = true) {
        in.Float(minName, min, low, high, required);
        in.Float(maxName, max, low, high, required);
        in.Check(!in.ok() || min <= max, fmt::format("field \"{}\" is above \"{}\"", minName, maxName));
    };
    pair("minTopSpeedVis", car.minTopSpeedVis, "maxTopSpeedVis", car.maxTopSpeedVis, 1.0, kMaxShownTopSpeed);
    pair("minHandlingVis", car.minHandlingVis, "maxHandlingVis", car.maxHandlingVis, 1.0, kMaxShownRating, false);
    pair("minAccelVis", car.minAccelVis, "maxAccelVis", car.maxAccelVis, 1.0, kMaxShownRating, false);
    pair("minTopSpeedPhy", car.minTopSpeedPhy, "maxTopSpeedPhy", car.maxTopSpeedPhy, kMinPhysicsTopSpeed,
         kMaxPhysicsTopSpeed);
    pair("minHandlingPhy", car.minHandlingPhy, "maxHandlingPhy", car.maxHandlingPhy, kMinRate, kMaxRate);
    pair("minAccelPhy", car.minAccelPhy, "maxAccelPhy", car.maxAccelPhy, kMinRate, kMaxRate);
    if (!in.ok()) {
        error = in.error();
        return std::nullopt;
    }
    return car;
}
