#pragma once
// The six full screens of a theme scene; the value is the screen's index in the screen table.

#include <cstdint>

enum class ScreenName : int32_t { Home = 0, Garage = 1, Shop = 2, Settings = 3, HUD = 4, Result = 5 };
