#pragma once
// Which interface sound and which impact sound; the values index the sound manager's clip
// arrays, so they are stored and must keep their numbers.

#include <cstdint>

namespace TorvaneArcadeRacing::Singletons {

enum class UISoundType : int32_t {
    Button = 0,
    Toggle = 1,
    Swoosh = 2,
    Buy = 3,
    ResultScreen = 4,
    CarUpgrade = 5,
    CarStage = 6,
    CarUnlock = 7,
    CarEquip = 8,
};
inline constexpr int kUISoundTypeCount = 9;

enum class InteractableSoundType : int32_t {
    Metal = 0,
    Plastic = 1,
    Wood = 2,
    Container = 3,
    Thunder = 4,
};
inline constexpr int kInteractableSoundTypeCount = 5;

}  // namespace TorvaneArcadeRacing::Singletons
