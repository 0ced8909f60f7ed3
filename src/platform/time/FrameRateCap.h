#pragma once
// How fast the frame loop may run. On desktop the game runs at the display's refresh (vsync),
// and the player may cap it in settings.json: "frame_rate_cap": 30, 60, 120 or "unlimited".
// A game's own target frame rate (Time::targetFrameRate) is a phone's battery setting: it holds
// only on platforms that ask for it.

#include <optional>
#include <string_view>

namespace Engine {

class FrameRateCap {
public:
    static constexpr int kUnlimited = 0;

    // 30, 60 or 120 for those numbers, kUnlimited for "unlimited" (any case); nullopt otherwise.
    static std::optional<int> Parse(std::string_view text);
    // The settings file's cap; nullopt when there is none, or (with a warning naming the key and
    // the choices) when it is not one of them.
    static std::optional<int> FromSettings();
    // Whether the platform holds games to their battery-saving target frame rate.
    static bool PlatformKeepsGameTarget();

    // The frame rate to pace to, 0 for none: the player's cap when set, else the game's target
    // where the platform keeps it, else none (the display's refresh through vsync).
    static int PaceTarget(std::optional<int> playerCap, int gameTarget, bool platformKeepsGameTarget);
};

}  // namespace Engine
