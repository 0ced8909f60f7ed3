#pragma once
// An extra resolution factor for the 3D view on top of the quality level's render scale
// (weak devices render at 0.95).

namespace Engine {

class ScalableBufferManager {
public:
    // Factors are clamped to [0.1, 1].
    static void ResizeBuffers(float widthScale, float heightScale);
    static float widthScaleFactor();
    static float heightScaleFactor();
};

}  // namespace Engine
