#pragma once
// Values kept outside the code: the backend address and API key, the ad unit ids, the privacy
// and store pages. They come from `settings.json` in the config folder, a flat JSON object
// ({"backend_url": "https://...", "api_key": "..."}), and an environment variable overrides the
// file: key "backend_url" -> VOLTRIX_BACKEND_URL. An empty variable counts as unset.
// Nothing has a built-in value, and no value is ever logged (some are secrets): messages name
// keys and the file only.

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

namespace SettingKeys {
inline constexpr const char* BackendUrl = "backend_url";
inline constexpr const char* ApiKey = "api_key";
inline constexpr const char* AdUnitBanner = "ad_unit_banner";
inline constexpr const char* AdUnitInterstitial = "ad_unit_interstitial";
inline constexpr const char* AdUnitRewarded = "ad_unit_rewarded";
inline constexpr const char* AdUnitAppOpen = "ad_unit_app_open";
// iOS builds use their own units; the keys are here so one settings file serves both.
inline constexpr const char* AdUnitIosBanner = "ad_unit_ios_banner";
inline constexpr const char* AdUnitIosInterstitial = "ad_unit_ios_interstitial";
inline constexpr const char* AdUnitIosRewarded = "ad_unit_ios_rewarded";
inline constexpr const char* AdUnitIosAppOpen = "ad_unit_ios_app_open";
inline constexpr const char* PrivacyPolicyUrl = "privacy_policy_url";
inline constexpr const char* StoreUrl = "store_url";
// "false" makes the device report no internet (desktop assumes it is reachable).
inline constexpr const char* InternetReachable = "internet_reachable";
// The player's frame-rate cap on desktop: 30, 60, 120 or "unlimited" (see FrameRateCap).
inline constexpr const char* FrameRateCap = "frame_rate_cap";
}  // namespace SettingKeys

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    // The environment's value, else the file's, else `defaultValue`. Numbers and booleans in
    // the file read as their JSON text ("42", "true").
    static std::string Get(std::string_view key, std::string_view defaultValue = {});
    static bool Has(std::string_view key);
    // "1", "true", "yes", "on" / "0", "false", "no", "off" (any case); anything else is the default.
    static bool GetBool(std::string_view key, bool defaultValue);

    // VOLTRIX_ and the key in upper case, other characters than letters and digits as '_'.
    static std::string EnvironmentVariableFor(std::string_view key);

    // Tests: read this file instead of the config folder's (the next Get reads it).
    static void UseFile(const std::filesystem::path& file);
    // Read the file again on the next Get (the path is resolved again unless UseFile set one).
    static void Reload();
};

}  // namespace Engine
