/*
 * Feeds events into the shared input state and passes application events to the runtime. A release
 * that arrives in the same frame as its press is held until the next frame, so that code polling
 * once per frame can see the press. Later events for the same finger, key or button queue behind
 * it to keep their order. BeginFrame must run once per frame before new events are applied, as it
 * replays that queue.
 */
#include "platform/window/InputEventApplier.h"

#include "platform/scene/Runtime.h"

namespace Engine {
namespace {

using Type = InputEvent::Type;

bool IsTouch(Type t) {
    return t == Type::TouchDown || t == Type::TouchMove || t == Type::TouchUp || t == Type::TouchCancel;
}
bool IsKey(Type t) {
    return t == Type::KeyDown || t == Type::KeyUp;
}
bool IsButton(Type t) {
    return t == Type::GamepadButtonDown || t == Type::GamepadButtonUp;
}
// A cancelled touch counts as a release, so it is held over like a lift.
bool IsRelease(Type t) {
    return t == Type::TouchUp || t == Type::TouchCancel || t == Type::KeyUp || t == Type::GamepadButtonUp;
}

}  // namespace

void InputEventApplier::BeginFrame() {
    InputFeed::BeginFrame();
    // Apply may add to heldOver_ during the loop, so the events being replayed sit in a separate
    // list; pushing into the list being walked could invalidate the iteration.
    replaying_.swap(heldOver_);
    heldOver_.clear();
    // Goes through Apply, not ApplyNow, so an event can be held for a further frame.
    for (const InputEvent& e : replaying_) Apply(e);
    replaying_.clear();
}

void InputEventApplier::Apply(const InputEvent& event) {
    if (MustHoldOver(event)) {
        heldOver_.push_back(event);
        return;
    }
    ApplyNow(event);
}

// Compares the kind of event before the id, since finger 0 and gamepad 0 share the same field.
// Axis moves, resizes and gamepads coming or going match nothing, so they never wait.
bool InputEventApplier::SameTarget(const InputEvent& a, const InputEvent& b) {
    if (IsTouch(a.type) && IsTouch(b.type)) return a.id == b.id;
    if (IsKey(a.type) && IsKey(b.type)) return a.key == b.key;
    if (IsButton(a.type) && IsButton(b.type)) return a.id == b.id && a.control == b.control;
    return false;
}

bool InputEventApplier::PressedThisFrame(const InputEvent& e) const {
    const InputState& s = Input::State();
    switch (e.type) {
        case Type::TouchUp:
        case Type::TouchCancel:
            for (const Touch& t : s.touches)
                if (t.fingerId == e.id) return t.phase == TouchPhase::Began;
            return false;
        case Type::KeyUp: {
            const int k = static_cast<int>(e.key);
            // Down now and up in the previous frame means a fresh press; if the key was already
            // down then, its release can go straight through.
            return k >= 0 && k < KeyCount && s.keys[k] && !s.previousKeys[k];
        }
        case Type::GamepadButtonUp: {
            if (e.control < 0 || e.control >= static_cast<int>(GamepadButton::Count)) return false;
            for (const GamepadState& g : s.gamepads)
                if (g.id == e.id) return g.buttons[e.control] && !g.previousButtons[e.control];
            return false;
        }
        default:
            return false;
    }
}

bool InputEventApplier::MustHoldOver(const InputEvent& event) const {
    // Checked before the release test, for any type of event. If finger 1 goes down, up and down
    // in one frame, the up is held; applying the second down at once would let the held up end the
    // new touch.
    for (const InputEvent& held : heldOver_)
        if (SameTarget(held, event)) return true;
    return IsRelease(event.type) && PressedThisFrame(event);
}

void InputEventApplier::ApplyNow(const InputEvent& e) {
    switch (e.type) {
        case Type::TouchDown:
            InputFeed::TouchDown(e.id, e.position);
            break;
        case Type::TouchMove:
            InputFeed::TouchMove(e.id, e.position);
            break;
        case Type::TouchUp:
            InputFeed::TouchUp(e.id, e.position);
            break;
        case Type::TouchCancel:
            InputFeed::TouchUp(e.id, e.position, true);
            break;
        case Type::KeyDown:
            InputFeed::SetKey(e.key, true);
            break;
        case Type::KeyUp:
            InputFeed::SetKey(e.key, false);
            break;
        case Type::GamepadAdded:
            InputFeed::AddGamepad(e.id, e.name);
            break;
        case Type::GamepadRemoved:
            InputFeed::RemoveGamepad(e.id);
            break;
        case Type::GamepadButtonDown:
        case Type::GamepadButtonUp:
            if (e.control < 0 || e.control >= static_cast<int>(GamepadButton::Count)) break;
            // The gamepad may be gone by now, for instance if it was removed while its release was
            // held over.
            if (GamepadState* g = InputFeed::FindGamepad(e.id))
                g->buttons[e.control] = e.type == Type::GamepadButtonDown;
            break;
        case Type::GamepadAxisMoved:
            if (e.control < 0 || e.control >= static_cast<int>(GamepadAxis::Count)) break;
            if (GamepadState* g = InputFeed::FindGamepad(e.id)) g->axes[e.control] = e.value;
            break;
        case Type::ScreenResized:
            InputFeed::SetScreenSize(e.position);
            break;
        default:
            ApplyToRuntime(e);
            break;
    }
}

void InputEventApplier::ApplyToRuntime(const InputEvent& e) {
    // Pause and resume come in pairs for the game, whatever mix of minimise, hide and
    // background events the system sends.
    switch (e.type) {
        case Type::Quit:
            if (runtime_) runtime_->Quit();
            break;
        case Type::Pause:
            // Pause, Pause, Resume, Resume reaches the game as one true and one false; the first
            // Resume ends the pause.
            if (paused_) break;
            // Set before the runtime is tested, so the state is tracked even while there is none.
            paused_ = true;
            if (runtime_) runtime_->BroadcastApplicationPause(true);
            break;
        case Type::Resume:
            if (!paused_) break;
            paused_ = false;
            if (runtime_) runtime_->BroadcastApplicationPause(false);
            break;
        // Focus changes are not paired up like pauses: a repeated event is broadcast again.
        case Type::FocusGained:
            if (runtime_) runtime_->BroadcastApplicationFocus(true);
            break;
        case Type::FocusLost:
            if (runtime_) runtime_->BroadcastApplicationFocus(false);
            break;
        default:
            break;
    }
}

}  // namespace Engine
