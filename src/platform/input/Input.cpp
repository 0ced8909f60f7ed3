/*
 * Keeps one process-wide snapshot of touches, keys and gamepads, which the feed functions write
 * and the query functions read. A backend starts each frame with BeginFrame, which saves the
 * current keys and buttons as the previous ones, and then reports the new state. Down and up
 * queries compare those two sets, so they hold until the next BeginFrame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cstring>

namespace Engine {

InputState& Input::State() {
    static InputState state;
    return state;
}

static bool ValidKey(Key key) {
    return static_cast<int>(key) >= 0 && static_cast<int>(key) < KeyCount;
}

int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = State().touches;
    // An index out of range yields a default touch, whose phase is Began, so check touchCount
    // first.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}

bool Input::GetKey(Key key) {
    return ValidKey(key) && State().keys[static_cast<int>(key)];
}
bool Input::GetKeyDown(Key key) {
    return ValidKey(key) && State().keys[static_cast<int>(key)] &&
           !State().previousKeys[static_cast<int>(key)];
}
bool Input::GetKeyUp(Key key) {
    return ValidKey(key) && !State().keys[static_cast<int>(key)] &&
           State().previousKeys[static_cast<int>(key)];
}
bool Input::BackKeyDown() {
    return GetKeyDown(Key::Escape) || State().backRequested;
}

int Input::gamepadCount() {
    return static_cast<int>(State().gamepads.size());
}
const GamepadState* Input::GetGamepad(int index) {
    auto& g = State().gamepads;
    // The pointer goes into the gamepad list, so don't keep it after a pad is added or removed.
    return index >= 0 && index < static_cast<int>(g.size()) ? &g[static_cast<size_t>(index)] : nullptr;
}

bool Input::GetGamepadButton(GamepadButton b) {
    for (const auto& g : State().gamepads)
        if (g.buttons[static_cast<int>(b)]) return true;
    return false;
}

bool Input::GetGamepadButtonDown(GamepadButton b) {
    // The edge is judged per pad: a second pad pressing a button the first already holds still
    // counts.
    for (const auto& g : State().gamepads)
        if (g.buttons[static_cast<int>(b)] && !g.previousButtons[static_cast<int>(b)]) return true;
    return false;
}

float Input::GetGamepadAxis(GamepadAxis a) {
    const auto& g = State().gamepads;
    return g.empty() ? 0.0f : g.front().axes[static_cast<int>(a)];
}

Vector2 Input::screenSize() {
    return State().screenSize;
}

void InputFeed::BeginFrame() {
    InputState& s = Input::State();
    // Lasts one frame, so it has to be set after this call.
    s.backRequested = false;
    // Must run before the frame's SetKey calls; otherwise the old state would already equal the
    // new one and no press or release would show.
    std::memcpy(s.previousKeys, s.keys, sizeof(s.keys));
    for (auto& g : s.gamepads) std::memcpy(g.previousButtons, g.buttons, sizeof(g.buttons));
    // Finished touches stay listed for the frame in which they ended, so readers see the end once
    // before they go.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
}

void InputFeed::SetKey(Key key, bool down) {
    if (ValidKey(key)) Input::State().keys[static_cast<int>(key)] = down;
}

static Touch* FindTouch(int fingerId) {
    for (auto& t : Input::State().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputFeed::TouchDown(int fingerId, Vector2 position) {
    if (Touch* t = FindTouch(fingerId)) {
        t->phase = TouchPhase::Began;
        t->position = position;
        t->deltaPosition = Vector2(0.0f);
        return;
    }
    Input::State().touches.push_back({fingerId, TouchPhase::Began, position, Vector2(0.0f)});
}

void InputFeed::TouchMove(int fingerId, Vector2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    // Several moves in one frame add up: from x 10 to 14 and then 20 gives 4 + 6 = 10.
    t->deltaPosition += position - t->position;
    t->position = position;
    // A finger that lands and moves within one frame stays Began, so the press is not lost to
    // readers.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void InputFeed::TouchUp(int fingerId, Vector2 position, bool canceled) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void InputFeed::SetScreenSize(Vector2 size) {
    Input::State().screenSize = size;
}

GamepadState& InputFeed::AddGamepad(int id, std::string name) {
    // Adding a known id returns the existing pad and leaves its name and state alone. The
    // reference is only good until the list changes.
    if (GamepadState* g = FindGamepad(id)) return *g;
    auto& list = Input::State().gamepads;
    list.push_back({});
    list.back().id = id;
    list.back().name = std::move(name);
    return list.back();
}

void InputFeed::RemoveGamepad(int id) {
    std::erase_if(Input::State().gamepads, [&](const GamepadState& g) { return g.id == id; });
}

GamepadState* InputFeed::FindGamepad(int id) {
    for (auto& g : Input::State().gamepads)
        if (g.id == id) return &g;
    return nullptr;
}

void InputFeed::Reset() {
    // Also restores the default 1280 by 720 screen size and clears the quit request.
    Input::State() = InputState{};
}

}  // namespace Engine
