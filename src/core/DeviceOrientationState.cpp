/*
 * Holds one process-wide state, created on first use; requesting AutoRotation leaves the last
 * fixed orientation remembered.
 */
#include "core/DeviceOrientationState.h"

namespace TorvaneArcadeRacing::Singletons {

DeviceOrientationState& DeviceOrientationState::Current() {
    static DeviceOrientationState state;
    return state;
}

void DeviceOrientationState::Force(ScreenOrientation fixed) {
    orientation = fixed;
    if (fixed != ScreenOrientation::AutoRotation) lastForcedOrientation = fixed;
}

}  // namespace TorvaneArcadeRacing::Singletons
