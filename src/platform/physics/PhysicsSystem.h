#pragma once
// The physics service in the frame loop: each fixed step it steps the worlds of the active scene
// and of the kept objects, writes the bodies' placements back and then delivers contacts and
// triggers; at the start of each frame it blends interpolated bodies between their last two steps.

#include "platform/scene/Runtime.h"

namespace Engine {

class PhysicsSystem final : public RuntimeSystem {
public:
    void PollInput() override;
    void FixedStep(float step) override;

    // Steps done since creation (for tests and the bench).
    uint64_t stepCount() const { return steps_; }

private:
    uint64_t steps_ = 0;
};

}  // namespace Engine
