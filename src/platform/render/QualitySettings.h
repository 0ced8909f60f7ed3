#pragma once
// The configured quality levels, low to high, and the current one.
//
//   0 "Low"     render scale 0.6,  no shadows, no edge smoothing, motion blur samples 4
//   1 "Medium"  render scale 0.85, no shadows, edge smoothing (FXAA), motion blur samples 6
//   2 "High"    render scale 1.0,  sun shadow map 2048 (PCF) over 80 m, FXAA, blur samples 8
//
// The 3D view renders at (render scale x ScalableBufferManager factors) of the window and is
// then upscaled; the UI always draws at full size.

#include <string>
#include <vector>

namespace Engine {

struct QualityLevel {
    std::string name;
    float renderScale = 1.0f;
    bool shadows = false;
    int shadowResolution = 0;
    float shadowDistance = 0.0f;  // metres in front of the camera covered by the shadow map
    int motionBlurSamples = 6;
    bool antiAliasing = false;  // FXAA-style edge smoothing in the final pass
};

class QualitySettings {
public:
    static const std::vector<QualityLevel>& levels();
    static int count();
    static int GetQualityLevel();
    // Ignored unless 0 <= level < count().
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const QualityLevel& current();
    static std::vector<std::string> names();
};

}  // namespace Engine
