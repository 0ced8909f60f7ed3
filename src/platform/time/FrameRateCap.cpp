/*
 * Reads the player's cap from the settings and combines it with the game's own target. An empty
 * optional means no usable cap was given, while kUnlimited (0) is a choice like the others and
 * overrides the game's target.
 */
#include "platform/time/FrameRateCap.h"

#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Engine {

std::optional<int> FrameRateCap::Parse(std::string_view text) {
    std::string t(text);
    // tolower needs a value in the range of unsigned char; a negative char would be undefined
    // behaviour.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The settings file gives numbers as their JSON text; strings arrive without quotes.
    if (t == "unlimited") return kUnlimited;
    if (t == "30") return 30;
    if (t == "60") return 60;
    if (t == "120") return 120;
    return std::nullopt;
}

std::optional<int> FrameRateCap::FromSettings() {
    if (!Settings::Has(SettingKeys::FrameRateCap)) return std::nullopt;
    const std::string value = Settings::Get(SettingKeys::FrameRateCap);
    const std::optional<int> cap = Parse(value);
    if (!cap)
        Log::Warning(std::string("settings: \"") + SettingKeys::FrameRateCap +
                     "\" must be 30, 60, 120 or \"unlimited\"; running at the display's refresh");
    return cap;
}

bool FrameRateCap::PlatformKeepsGameTarget() {
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

int FrameRateCap::PaceTarget(std::optional<int> playerCap, int gameTarget, bool platformKeepsGameTarget) {
    // A cap of 0 still counts as set: with a game target of 30 that the platform keeps, a cap of 0
    // gives 0 and no cap gives 30.
    if (playerCap) return std::max(*playerCap, 0);
    if (platformKeepsGameTarget && gameTarget > 0) return gameTarget;
    return kUnlimited;
}

}  // namespace Engine
