/*
 * Queues input events against the clock or the frame counter and, on each PollInput, hands those
 * that are due to an InputEventApplier. Taps, drags and key presses expand into plain entries as
 * soon as they are called, and the builder calls return the same object so they chain. Entries may
 * be added in any time order, because sorting waits until they fall due.
 */
#include "platform/window/ScriptedInputSystem.h"

#include <algorithm>

namespace Engine {

ScriptedInputSystem::ScriptedInputSystem(Runtime& runtime) : runtime_(runtime), applier_(&runtime) {}

ScriptedInputSystem& ScriptedInputSystem::At(double seconds, InputEvent event) {
    script_.push_back({false, seconds, nextOrder_++, std::move(event)});
    return *this;
}

ScriptedInputSystem& ScriptedInputSystem::AtFrame(uint64_t frame, InputEvent event) {
    script_.push_back({true, static_cast<double>(frame), nextOrder_++, std::move(event)});
    return *this;
}

ScriptedInputSystem& ScriptedInputSystem::Tap(double seconds, Vector2 position, double holdSeconds,
                                              int finger) {
    At(seconds, InputEvent::TouchDown(finger, position));
    return At(seconds + holdSeconds, InputEvent::TouchUp(finger, position));
}

ScriptedInputSystem& ScriptedInputSystem::Drag(double startSeconds, double seconds, Vector2 from, Vector2 to,
                                               int steps, int finger) {
    steps = std::max(steps, 1);
    At(startSeconds, InputEvent::TouchDown(finger, from));
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps over 2 s, moves land 0.5, 1, 1.5 and 2 s after the start. The last one
        // shares its time with the lift, and insertion order puts the move first.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        At(startSeconds + seconds * t, InputEvent::TouchMove(finger, from + (to - from) * t));
    }
    return At(startSeconds + seconds, InputEvent::TouchUp(finger, to));
}

ScriptedInputSystem& ScriptedInputSystem::Press(double seconds, Key key, double holdSeconds) {
    At(seconds, InputEvent::KeyDown(key));
    return At(seconds + holdSeconds, InputEvent::KeyUp(key));
}

// Reached or passed both count, so an entry added late still fires at the next poll.
bool ScriptedInputSystem::Due(const Timed& t, double now, uint64_t frame) const {
    // A little slack so an event at k/60 s fires in frame k despite rounding in the clock's sum.
    return t.byFrame ? static_cast<double>(frame) >= t.when : now + 1e-9 >= t.when;
}

void ScriptedInputSystem::PollInput() {
    // This comes before the empty check, so a held-over release is replayed even after the script
    // has run out.
    applier_.BeginFrame();
    if (script_.empty()) return;
    const double now = runtime_.clock().Now();
    const uint64_t frame = Time::frameCount();
    // Waiting entries go to the front and due ones form the tail, which can then be sorted,
    // applied and erased without touching the rest.
    auto firstDue = std::stable_partition(script_.begin(), script_.end(),
                                          [&](const Timed& t) { return !Due(t, now, frame); });
    std::sort(firstDue, script_.end(), [](const Timed& a, const Timed& b) {
        // The kinds are separated first because their times have different units, frames against
        // seconds.
        if (a.byFrame != b.byFrame) return a.byFrame;
        if (a.when != b.when) return a.when < b.when;
        return a.order < b.order;
    });
    for (auto it = firstDue; it != script_.end(); ++it) applier_.Apply(it->event);
    script_.erase(firstDue, script_.end());
}

size_t ScriptedInputSystem::pending() const {
    return script_.size();
}

void ScriptedInputSystem::Clear() {
    script_.clear();
}

}  // namespace Engine
