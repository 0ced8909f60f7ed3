#pragma once
// Writes input events into the frame's input state (InputFeed) and passes the application's
// own events (quit, pause, focus) to the runtime. Shared by the SDL and the scripted backend so
// both follow the same rules.
//
// A release that arrives in the same frame as its press is held over to the next frame: a quick
// click or key tap between two frames would otherwise never be seen as pressed. Later events of
// the same finger, key or button follow it over, so their order stays intact.

#include "platform/window/InputEvent.h"

#include <vector>

namespace Engine {

class Runtime;

class InputEventApplier {
public:
    explicit InputEventApplier(Runtime* runtime) : runtime_(runtime) {}

    // Ages last frame's input (InputFeed::BeginFrame), then replays what was held over.
    void BeginFrame();
    void Apply(const InputEvent& event);
    bool applicationPaused() const { return paused_; }

private:
    bool MustHoldOver(const InputEvent& event) const;
    bool PressedThisFrame(const InputEvent& event) const;
    static bool SameTarget(const InputEvent& a, const InputEvent& b);
    void ApplyNow(const InputEvent& event);
    void ApplyToRuntime(const InputEvent& event);

    Runtime* runtime_;  // observed; may be null in tests of the input state alone
    std::vector<InputEvent> heldOver_;
    std::vector<InputEvent> replaying_;
    bool paused_ = false;
};

}  // namespace Engine
