/*
 * Parses one car entry from JSON into a value, taking the fields one at a time and stopping at the
 * first that fails. The shown top speeds are checked only after the whole entry has been read. A
 * caller gets either a complete car or nothing plus a reason.
 */
#include "core/CarStatsData.h"

#include <nlohmann/json.hpp>

namespace {

// An absent field counts as success and leaves `out` at its default, while a field present as null
// fails the conversion. Numbers convert between kinds, so 1.5 read into an int32_t becomes 1
// without an error.
template <class T>
bool ReadField(const nlohmann::json& json, const char* name, T& out, std::string& error) {
    auto it = json.find(name);
    if (it == json.end()) return true;
    try {
        out = it->get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        error = std::string("field '") + name + "' has the wrong type";
        return false;
    }
}

}  // namespace

std::optional<CarStatsData> CarStatsData::FromJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "a car entry is not an object";
        return std::nullopt;
    }
    CarStatsData car;
    const bool ok = ReadField(json, "carPrice", car.carPrice, error) &&
                    ReadField(json, "requiredStars", car.requiredStars, error) &&
                    ReadField(json, "upgradeCost", car.upgradeCost, error) &&
                    ReadField(json, "minTopSpeedVis", car.minTopSpeedVis, error) &&
                    ReadField(json, "maxTopSpeedVis", car.maxTopSpeedVis, error) &&
                    ReadField(json, "minHandlingVis", car.minHandlingVis, error) &&
                    ReadField(json, "maxHandlingVis", car.maxHandlingVis, error) &&
                    ReadField(json, "minAccelVis", car.minAccelVis, error) &&
                    ReadField(json, "maxAccelVis", car.maxAccelVis, error) &&
                    ReadField(json, "minTopSpeedPhy", car.minTopSpeedPhy, error) &&
                    ReadField(json, "maxTopSpeedPhy", car.maxTopSpeedPhy, error) &&
                    ReadField(json, "minHandlingPhy", car.minHandlingPhy, error) &&
                    ReadField(json, "maxHandlingPhy", car.maxHandlingPhy, error) &&
                    ReadField(json, "minAccelPhy", car.minAccelPhy, error) &&
                    ReadField(json, "maxAccelPhy", car.maxAccelPhy, error);
    if (!ok) return std::nullopt;
    // A missing top speed is still 0 here and is refused, which makes these two fields mandatory.
    // The negated test also refuses NaN.
    if (!(car.minTopSpeedVis > 0.0f) || !(car.maxTopSpeedVis > 0.0f)) {
        error = "shown top speeds must be positive";
        return std::nullopt;
    }
    return car;
}
