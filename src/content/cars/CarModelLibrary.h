#pragma once
// The twenty car bodies of the game: ten player cars ("Cars/Car_1" .. "Cars/Car_10", catalogue
// index = number - 1) and ten bot bodies ("Bots/BotCar_1" .. "Bots/BotCar_10"). Each is built on
// demand from its design; the result is plain data (see CarModel).

#include "content/cars/CarModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Content::Cars {

class CarModelLibrary {
public:
    static constexpr int kPlayerCarCount = 10;
    static constexpr int kBotCarCount = 10;

    // number is 1-based; out of range gives nothing (and a warning in the log).
    static std::optional<CarModel> PlayerCar(int number);
    static std::optional<CarModel> BotCar(int number);
    // "Cars/Car_3", "Bots/BotCar_7"; anything else gives nothing.
    static std::optional<CarModel> ByResourcePath(std::string_view path);
    // What a player calls a bot by its body, number 1 to 10 ("Taxi"); empty out of range.
    static std::string BotDisplayName(int number);
    // Every body: the player cars first, then the bots.
    static std::vector<CarModel> All();
};

}  // namespace Content::Cars
