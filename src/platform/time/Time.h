#pragma once
// Frame timing, read by game code through static accessors. The frame loop owns the values.

#include <cstdint>

namespace Engine {

struct TimeState {
    float deltaTime = 0.0f;          // scaled frame time (fixed step inside the fixed phase)
    float unscaledDeltaTime = 0.0f;  // real frame time, capped
    double time = 0.0;               // scaled game time since start
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtimeSinceStartup = 0.0;  // straight from the clock
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;  // -1: as fast as vsync allows
    uint64_t frameCount = 0;
    bool inFixedTimeStep = false;
    float frameDeltaTime = 0.0f;  // the frame's scaled delta, also during the fixed phase
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static uint64_t frameCount();
    static bool inFixedTimeStep();

    static TimeState& State();  // for the frame loop and tests
};

}  // namespace Engine
