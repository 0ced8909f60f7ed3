// The car and paint catalogues: any text gives checked entries or a message, never a crash, and
// every number that passes is within its stated range.
#include "core/CarCustomizationData.h"
#include "core/CarStatsData.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object() && doc.contains("cars") && doc["cars"].is_array()) {
        for (const auto& entry : doc["cars"]) {
            std::string error;
            auto car = CarStatsData::FromJson(entry, "fuzz: car", error);
            if (!car) continue;
            if (!(car->minTopSpeedPhy >= 5 && car->maxTopSpeedPhy <= 200 && car->minTopSpeedPhy <= car->maxTopSpeedPhy))
                std::abort();
            if (car->carPrice < 0 || !std::isfinite(car->minAccelPhy) || car->minAccelPhy <= 0) std::abort();
        }
    }
    std::string error;
    auto paints = CarCustomizationData::FromJsonText(text, 2, "fuzz", error);
    if (paints) {
        for (const CarSkins& skin : paints->carSkinsData.allSkin)
            if (skin.skinCategory < 0 || size_t(skin.skinCategory) >= paints->carSkinsData.categoryRarity.size())
                std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
