/*
 * Serves one process-wide TimeState through static accessors. The frame loop writes into the
 * struct that State() returns and the getters read it back, so callers see whatever was stored
 * last. While inFixedTimeStep is set, deltaTime, time and timeAsDouble answer with the fixed-step
 * values; the unscaled getters ignore the flag.
 */
#include "platform/time/Time.h"

#include <algorithm>

namespace Engine {

TimeState& Time::State() {
    static TimeState state;
    return state;
}

float Time::deltaTime() {
    return State().inFixedTimeStep ? State().fixedDeltaTime : State().deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(State().inFixedTimeStep ? State().fixedTime : State().time);
}
double Time::timeAsDouble() {
    return State().inFixedTimeStep ? State().fixedTime : State().time;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return State().unscaledTime;
}
float Time::fixedTime() {
    return static_cast<float>(State().fixedTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(State().realtimeSinceStartup);
}
float Time::timeScale() {
    return State().timeScale;
}
// A negative scale is stored as 0, which freezes scaled time.
void Time::SetTimeScale(float scale) {
    State().timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
// The floor keeps the step above zero: SetFixedDeltaTime(0) stores 0.0001.
void Time::SetFixedDeltaTime(float step) {
    State().fixedDeltaTime = std::max(0.0001f, step);
}
int Time::targetFrameRate() {
    return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
uint64_t Time::frameCount() {
    return State().frameCount;
}
bool Time::inFixedTimeStep() {
    return State().inFixedTimeStep;
}

}  // namespace Engine
