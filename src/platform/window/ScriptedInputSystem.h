#pragma once
// The headless twin of SdlInputSystem: plays a list of timed input events. Tests and the
// simulator use it to press, drag and tap on the virtual clock, with the same frame rules as
// the real pump (a release in its press's frame is held over to the next frame).
//
// An event is due in the first frame whose clock time (Runtime::clock().Now(), read in the
// input phase) has reached its time, or in the frame with its number (Time::frameCount()).
// Due events are applied in time order, ties in the order they were added; frame-numbered
// events come before timed ones of the same frame.

#include "platform/scene/Runtime.h"
#include "platform/window/InputEventApplier.h"

#include <cstdint>
#include <vector>

namespace Engine {

class ScriptedInputSystem final : public RuntimeSystem {
public:
    explicit ScriptedInputSystem(Runtime& runtime);

    ScriptedInputSystem& At(double seconds, InputEvent event);
    ScriptedInputSystem& AtFrame(uint64_t frame, InputEvent event);

    // A finger that goes down, holds still and lifts after `holdSeconds`.
    ScriptedInputSystem& Tap(double seconds, Vector2 position, double holdSeconds = 0.1, int finger = 0);
    // A finger that goes down at `from`, moves to `to` in `steps` even moves over `seconds`,
    // then lifts.
    ScriptedInputSystem& Drag(double startSeconds, double seconds, Vector2 from, Vector2 to, int steps = 10,
                              int finger = 0);
    // A key held for `holdSeconds`.
    ScriptedInputSystem& Press(double seconds, Key key, double holdSeconds = 0.1);

    void PollInput() override;
    // Events still waiting for their time.
    size_t pending() const;
    void Clear();

private:
    struct Timed {
        bool byFrame;
        double when;
        uint64_t order;
        InputEvent event;
    };
    bool Due(const Timed& t, double now, uint64_t frame) const;

    Runtime& runtime_;
    InputEventApplier applier_;
    std::vector<Timed> script_;
    uint64_t nextOrder_ = 0;
};

}  // namespace Engine
