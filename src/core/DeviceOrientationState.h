#pragma once
// The screen-rotation rules the game asks of the device: which way the screen is forced and
// which rotations the automatic mode may take. The window backend reads them to shape the
// window (9:16 or 16:9) and a phone backend hands them to the system.

#include <cstdint>

namespace TorvaneArcadeRacing::Singletons {

enum class ScreenOrientation : int32_t { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct DeviceOrientationState {
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    // The last fixed orientation requested before the switch to automatic rotation; the
    // screen starts there and may then rotate within the allowed set.
    ScreenOrientation lastForcedOrientation = ScreenOrientation::Portrait;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = false;
    bool autorotateToLandscapeLeft = false;
    bool autorotateToLandscapeRight = false;

    // The one device-wide state.
    static DeviceOrientationState& Current();

    void Force(ScreenOrientation fixed);
};

}  // namespace TorvaneArcadeRacing::Singletons
