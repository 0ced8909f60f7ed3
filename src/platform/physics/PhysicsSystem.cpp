#include "platform/physics/PhysicsSystem.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace Engine {
namespace {

// How far the frame's time has run past the last fixed step, as a fraction of a step.
float InterpolationAlpha() {
    const TimeState& t = Time::State();
    if (t.fixedDeltaTime <= 0.0f) return 1.0f;
    return std::clamp(float((t.time - t.fixedTime) / double(t.fixedDeltaTime)), 0.0f, 1.0f);
}

}  // namespace

void PhysicsSystem::PollInput() {
    // Frames without a fixed step still move interpolated bodies along; when steps follow, this
    // shows the last step and the steps then overwrite it.
    float alpha = InterpolationAlpha();
    ForEachWorld([&](PhysicsWorld& w) { w.ApplyInterpolation(alpha); });
}

void PhysicsSystem::FixedStep(float step) {
    // Every world steps before any contact goes out, so hooks see a settled state.
    ForEachWorld([&](PhysicsWorld& w) { w.Step(step); });
    ++steps_;
    float alpha = InterpolationAlpha();
    ForEachWorld([&](PhysicsWorld& w) { w.ApplyInterpolation(alpha); });
    ForEachWorld([](PhysicsWorld& w) { w.DeliverContacts(); });
}

}  // namespace Engine
