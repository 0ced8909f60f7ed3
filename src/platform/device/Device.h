#pragma once
// Device and application facts the game asks for, and the few requests it makes of the device:
// orientation, opening a web page, quitting. Values the renderer or window learn at run time
// (graphics memory, shader level) are set by them; the rest is read from the system.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Which orientations automatic rotation may take.
struct AllowedRotations {
    bool portrait = true;
    bool portraitUpsideDown = false;
    bool landscapeLeft = false;
    bool landscapeRight = false;

    bool operator==(const AllowedRotations&) const = default;
};

// The shape the desktop window takes for the current orientation: 9:16 or 16:9.
enum class ScreenShape { Portrait, Landscape };

enum class InternetReachability { NotReachable, ViaCarrierData, ViaLocalNetwork };

class Device {
public:
    // Stable across runs: stored once in the config folder (DeviceIdentifier).
    static std::string UniqueIdentifier();
    static std::string AppVersion();
    static int VersionCode();

    static int SystemMemoryMB();
    // Until the renderer reports them: a GL 3.3 class desktop (1024 MB, shader level 40).
    static int GraphicsMemoryMB();
    static void SetGraphicsMemoryMB(int megabytes);
    static int GraphicsShaderLevel();
    static void SetGraphicsShaderLevel(int level);

    // Orientation as the game requests it; the window layer reads WindowShape() and compares
    // OrientationRevision() with the last one it applied.
    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static AllowedRotations Rotations();
    static void SetAllowedRotations(const AllowedRotations& rotations);
    static ScreenShape WindowShape();
    static uint64_t OrientationRevision();

    // Desktop: reachable through the local network unless the setting "internet_reachable" is
    // false, or a test has set a value.
    static InternetReachability Reachability();
    static void SetReachability(InternetReachability reachability);

    // Only plain http:// and https:// addresses with a host pass; the address reaches the
    // system's handler through SDL, never through a shell.
    static bool IsOpenableURL(std::string_view url);
    static bool OpenURL(std::string_view url);

    // Ask the application to end; the main loop reads QuitRequested() each frame.
    static void Quit();
    static bool QuitRequested();

    // Tests: back to the start-up state (the id is read again on next use).
    static void ResetForTests();
};

}  // namespace Engine
