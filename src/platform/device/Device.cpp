/*
 * Answers questions about the device and the app from one lazily created state object, and passes
 * web addresses to SDL after checking them. Setters for memory, shader level, orientation and
 * reachability overwrite that state, and the getters read it or fall back to defaults and stored
 * settings. Orientation changes also raise a revision number, which lets a caller notice them by
 * comparing numbers. OpenURL runs IsOpenableURL first, which checks length, scheme, characters,
 * escapes and host in that order.
 */
#include "platform/device/Device.h"

#include "platform/device/DeviceIdentifier.h"
#include "platform/log/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Settings.h"

#include <SDL.h>
#include <fmt/format.h>

#include <optional>

#ifndef VX_APP_VERSION
#error "VX_APP_VERSION must be defined by the build"
#endif
#ifndef VX_VERSION_CODE
#error "VX_VERSION_CODE must be defined by the build"
#endif

namespace Engine {
namespace {

constexpr int kDefaultGraphicsMemoryMB = 1024;
constexpr int kDefaultShaderLevel = 40;
constexpr size_t kMaxURLLength = 2048;

struct DeviceState {
    std::optional<std::string> uniqueIdentifier;
    int graphicsMemoryMB = kDefaultGraphicsMemoryMB;
    int shaderLevel = kDefaultShaderLevel;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    AllowedRotations rotations;
    // Updated only by forced orientations, so it outlasts a switch to automatic rotation.
    ScreenShape lastForcedShape = ScreenShape::Portrait;
    uint64_t orientationRevision = 0;
    // Empty until SetReachability is called; from then on it overrides the stored setting.
    std::optional<InternetReachability> reachability;
    bool quitRequested = false;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case or its capitals will
// never match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Letters, digits and the URL punctuation a web page address needs (path, query, fragment,
// percent escapes). Quotes, spaces, control bytes and shell metacharacters ($ ` ; | < > \ ( ) ...)
// are refused even though no shell is involved: a real page address never needs them raw.
bool IsAllowedURLCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':
        case ':':
        case '/':
        case '?':
        case '#':
        case '[':
        case ']':
        case '&':
        case '+':
        case ',':
        case '=':
        case '%':
            return true;
        default:
            return false;
    }
}

bool HasValidPercentEscapes(std::string_view url) {
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') continue;
        // Both digits must lie inside the string: a trailing "%4" is refused because i + 2 reaches
        // the size. In "a%2Fb" the escape starts at 1, the digits at 2 and 3 are checked, and the
        // scan resumes at 4.
        if (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])) return false;
        i += 2;
    }
    return true;
}

// host[:port], no user info (the '@' form disguises the real host).
bool IsValidAuthority(std::string_view authority) {
    // There is no test for '@' here because IsAllowedURLCharacter has already refused it anywhere
    // in the address.
    if (authority.empty()) return false;
    std::string_view host = authority;
    // The last colon separates the port, so "host:8080" splits into "host" and "8080". A leading
    // '[' marks a bracketed IPv6 literal, whose own colons must not be taken for that separator,
    // so it is kept whole as the host.
    if (auto colon = authority.rfind(':'); colon != std::string_view::npos && authority.front() != '[') {
        std::string_view port = authority.substr(colon + 1);
        host = authority.substr(0, colon);
        // A colon with nothing after it is refused. Five digits are enough for the highest port,
        // 65535.
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (c < '0' || c > '9') return false;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    // These characters pass the general character test because paths and queries use them, but
    // they are refused in the host part.
    for (char c : host)
        if (c == '%' || c == '_' || c == '~' || c == '&' || c == '+' || c == ',' || c == '=') return false;
    return true;
}

ScreenShape ShapeOf(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight
               ? ScreenShape::Landscape
               : ScreenShape::Portrait;
}

void OrientationChanged() {
    ++State().orientationRevision;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    DeviceState& state = State();
    // Loaded or created on the first request and then kept, so later calls do not go back to the
    // configuration directory.
    if (!state.uniqueIdentifier) state.uniqueIdentifier = DeviceIdentifier::LoadOrCreate(Paths::ConfigDir());
    return *state.uniqueIdentifier;
}

std::string Device::AppVersion() {
    return VX_APP_VERSION;
}
int Device::VersionCode() {
    return VX_VERSION_CODE;
}

int Device::SystemMemoryMB() {
    return SDL_GetSystemRAM();
}

int Device::GraphicsMemoryMB() {
    return State().graphicsMemoryMB;
}
void Device::SetGraphicsMemoryMB(int megabytes) {
    // Zero or a negative number, as from a failed query, puts the default back instead of being
    // stored; the shader level setter follows the same rule.
    State().graphicsMemoryMB = megabytes > 0 ? megabytes : kDefaultGraphicsMemoryMB;
}

int Device::GraphicsShaderLevel() {
    return State().shaderLevel;
}
void Device::SetGraphicsShaderLevel(int level) {
    State().shaderLevel = level > 0 ? level : kDefaultShaderLevel;
}

ScreenOrientation Device::Orientation() {
    return State().orientation;
}

void Device::SetOrientation(ScreenOrientation orientation) {
    DeviceState& state = State();
    state.orientation = orientation;
    // AutoRotation names no shape, and ShapeOf would turn it into Portrait. Skipping it means that
    // LandscapeLeft followed by AutoRotation, with both shapes allowed, still gives Landscape in
    // WindowShape.
    if (orientation != ScreenOrientation::AutoRotation) state.lastForcedShape = ShapeOf(orientation);
    // The revision rises on every call, even when the same orientation is set again.
    OrientationChanged();
}

AllowedRotations Device::Rotations() {
    return State().rotations;
}

void Device::SetAllowedRotations(const AllowedRotations& rotations) {
    State().rotations = rotations;
    OrientationChanged();
}

// A forced orientation decides the shape. Under automatic rotation a desktop window cannot
// turn, so it takes the only shape allowed, or keeps the last forced one when both are.
ScreenShape Device::WindowShape() {
    const DeviceState& state = State();
    if (state.orientation != ScreenOrientation::AutoRotation) return ShapeOf(state.orientation);
    const bool portrait = state.rotations.portrait || state.rotations.portraitUpsideDown;
    const bool landscape = state.rotations.landscapeLeft || state.rotations.landscapeRight;
    if (portrait && !landscape) return ScreenShape::Portrait;
    if (landscape && !portrait) return ScreenShape::Landscape;
    // Reached when both shapes are allowed and also when none is.
    return state.lastForcedShape;
}

uint64_t Device::OrientationRevision() {
    return State().orientationRevision;
}

InternetReachability Device::Reachability() {
    if (State().reachability) return *State().reachability;
    // With no override and no stored setting the device counts as reachable.
    return Settings::GetBool(SettingKeys::InternetReachable, true) ? InternetReachability::ViaLocalNetwork
                                                                   : InternetReachability::NotReachable;
}

void Device::SetReachability(InternetReachability reachability) {
    State().reachability = reachability;
}

bool Device::IsOpenableURL(std::string_view url) {
    if (url.empty() || url.size() > kMaxURLLength) return false;
    size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else
        return false;
    for (char c : url)
        if (!IsAllowedURLCharacter(c)) return false;
    if (!HasValidPercentEscapes(url)) return false;
    std::string_view rest = url.substr(schemeLength);
    // The authority ends at the first '/', '?' or '#', so "host:80/a?b" yields "host:80". If none
    // of them occurs, find_first_of returns npos and substr takes the whole rest.
    return IsValidAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

bool Device::OpenURL(std::string_view url) {
    if (!IsOpenableURL(url)) {
        Log::Warning("Refused to open an address that is not a plain http or https web address");
        return false;
    }
    // SDL needs a null-terminated string, which a string_view does not guarantee.
    const std::string address(url);
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Warning(fmt::format("Could not open a web page: {}", SDL_GetError()));
        return false;
    }
    return true;
}

void Device::Quit() {
    Log::Info("Quit requested");
    // This only raises a flag; the app keeps running until the code that polls QuitRequested acts
    // on it.
    State().quitRequested = true;
}

bool Device::QuitRequested() {
    return State().quitRequested;
}

void Device::ResetForTests() {
    // Drops everything at once, including the cached identifier and the quit flag, and sets the
    // orientation revision back to 0, so a revision remembered from before the reset no longer
    // compares meaningfully.
    State() = DeviceState{};
}

}  // namespace Engine
