/*
 * Drains SDL's event queue once per frame and turns each event into an InputEvent handed to
 * applier_, which is the one way input leaves this class. PollInput starts the applier's frame,
 * refreshes the screen size and then passes each event to Handle, which sends it to a handler for
 * windows, mouse, touch, keys or controllers. Mouse and touch share one numbering of fingers and
 * one pixel space with y pointing up, so both depend on Input::screenSize(). State kept between
 * events is small: whether the mouse finger is down and where, which SDL fingers are held, and
 * which controllers are open.
 */
#include "platform/window/SdlInputSystem.h"

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace Engine {
namespace {

// The header stores controllers as void* so that it needs no SDL include. Each pointer in
// controllers_ comes from SDL_GameControllerOpen, which is what makes this cast valid.
SDL_GameController* AsController(void* c) {
    return static_cast<SDL_GameController*>(c);
}

// Maps by position on the pad, so SDL's A becomes South and its Y becomes North. The result is an
// int rather than a GamepadButton so that -1 can mean a button without a counterpart; Handle must
// test for it before casting back.
int ToButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return static_cast<int>(GamepadButton::South);
        case SDL_CONTROLLER_BUTTON_B:
            return static_cast<int>(GamepadButton::East);
        case SDL_CONTROLLER_BUTTON_X:
            return static_cast<int>(GamepadButton::West);
        case SDL_CONTROLLER_BUTTON_Y:
            return static_cast<int>(GamepadButton::North);
        case SDL_CONTROLLER_BUTTON_BACK:
            return static_cast<int>(GamepadButton::Back);
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return static_cast<int>(GamepadButton::Guide);
        case SDL_CONTROLLER_BUTTON_START:
            return static_cast<int>(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return static_cast<int>(GamepadButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return static_cast<int>(GamepadButton::RightStick);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return static_cast<int>(GamepadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return static_cast<int>(GamepadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(GamepadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(GamepadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(GamepadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(GamepadButton::DpadRight);
        default:
            return -1;  // paddles, touchpad, misc: nothing in the game reads them
    }
}

// Sticks read -1..1 with y up (SDL's y points down); triggers 0..1.
bool ToAxis(Uint8 sdlAxis, Sint16 raw, GamepadAxis& axis, float& value) {
    // Sint16 reaches further down than up: -32768 / 32767 is about -1.00003, so the clamp is what
    // keeps a fully pushed stick at exactly -1.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            axis = GamepadAxis::LeftX;
            value = v;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            axis = GamepadAxis::LeftY;
            // A stick pushed fully away from the player reads -32768 in SDL and leaves here as 1.
            value = -v;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            axis = GamepadAxis::RightX;
            value = v;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            axis = GamepadAxis::RightY;
            value = -v;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            axis = GamepadAxis::LeftTrigger;
            // SDL reports triggers from 0 to 32767, so half a pull of 16384 gives about 0.5. The
            // max keeps a stray negative reading from leaving the promised 0..1 range.
            value = std::max(v, 0.0f);
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            axis = GamepadAxis::RightTrigger;
            value = std::max(v, 0.0f);
            return true;
        default:
            // axis and value are left untouched here, so a caller may read them only after a true
            // result.
            return false;
    }
}

}  // namespace

// A failed SDL start leaves ready_ false and the object still usable: PollInput then opens the
// applier's frame and reads no events. The hints are set before the subsystem starts, so no event
// is produced under SDL's default conversions.
SdlInputSystem::SdlInputSystem(Runtime& runtime, Window* window, std::filesystem::path configDir)
    : runtime_(runtime), window_(window), configDir_(std::move(configDir)), applier_(&runtime) {
    // The mouse is the finger through mouse events alone; SDL's own conversions would add a
    // second copy of every press.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error(fmt::format("Input unavailable: {}", SDL_GetError()));
        return;
    }
    ready_ = true;
    // Runs after the subsystem is up, because mappings are added to the running controller API,
    // and before the first PollInput, so pads can be recognised from the first events read.
    LoadControllerMappings();
    RefreshScreenSize();
}

// Controllers are closed while their subsystem is still running. SDL counts subsystem starts, so
// the quit uses the same flags as the constructor and is skipped when that start failed. No
// GamepadRemoved events are sent from here.
SdlInputSystem::~SdlInputSystem() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(AsController(controller));
    controllers_.clear();
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// Chooses one source of extra mappings: the environment's file if named, else the one in the
// config folder. Each failure ends in a log line at most, and input carries on with the mappings
// SDL already has.
void SdlInputSystem::LoadControllerMappings() {
    // SDL reads the environment's file itself while it starts the controller subsystem.
    if (const char* envFile = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); envFile && *envFile) {
        Log::Info(fmt::format("Controller mappings from SDL_GAMECONTROLLERCONFIG_FILE ({})", envFile));
        return;
    }
    const std::filesystem::path file = configDir_ / "gamecontrollerdb.txt";
    // With an empty folder the path would be the bare file name, and the read would depend on the
    // current working directory.
    if (configDir_.empty()) return;
    const FileReadResult read = AtomicFile::Read(file, kMaxControllerDbBytes);
    // Having no such file is the normal case and stays silent; other read failures are logged
    // below.
    if (read.status == FileStatus::NotFound) return;
    if (!read) {
        Log::Warning(fmt::format("Controller mappings not loaded: {}", read.error));
        return;
    }
    int skipped = 0;
    // The filtered text must stay alive until SDL has parsed it, since SDL_RWFromConstMem reads
    // this string's memory in place. An empty result skips the call altogether, as SDL refuses a
    // memory stream of size zero. The final 1 in the call makes SDL close the stream itself.
    const std::string mappings = MappingsForThisPlatform(read.contents, kMaxControllerMappings, skipped);
    if (skipped > 0)
        Log::Warning(fmt::format("{} holds more than {} mappings for {}; the first {} are used", file.string(),
                                 kMaxControllerMappings, SDL_GetPlatform(), kMaxControllerMappings));
    // Devices already plugged in are re-announced by SDL when a mapping for them arrives.
    const int added = mappings.empty()
                          ? 0
                          : SDL_GameControllerAddMappingsFromRW(
                                SDL_RWFromConstMem(mappings.data(), static_cast<int>(mappings.size())), 1);
    // A negative count means SDL could not read the stream. Zero covers both an empty filter
    // result and a file whose mappings SDL already had, because it counts just the newly added
    // ones.
    if (added < 0)
        Log::Warning(
            fmt::format("Cannot read controller mappings from {}: {}", file.string(), SDL_GetError()));
    else if (added == 0)
        Log::Warning(fmt::format("No controller mappings for {} in {}", SDL_GetPlatform(), file.string()));
    else
        Log::Info(fmt::format("{} controller mappings from {}", added, file.string()));
}

// SDL adds mappings one by one, each with a search of those it has, so a file of tens of
// thousands of lines takes seconds. Only this platform's lines (and lines naming none) are
// passed on, at most `limit` of them; `skipped` counts the rest of this platform's.
std::string SdlInputSystem::MappingsForThisPlatform(const std::string& text, int limit, int& skipped) {
    // The trailing comma makes the whole name match, so a platform whose name merely begins with
    // ours is not taken for it. On Linux the search text is "platform:Linux,".
    const std::string ours = std::string("platform:") + SDL_GetPlatform() + ",";
    std::string kept;
    int count = 0;
    skipped = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a newline. For the text "a\nb" the second line starts at 2 and
        // ends at 3, and start then becomes 4, which ends the loop.
        if (end == std::string::npos) end = text.size();
        // A view into text rather than a copy, so lines that are filtered out cost no allocation.
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const bool named = line.find("platform:") != std::string_view::npos;
        // A line that names no platform falls through and is kept, and it counts towards the limit
        // like the others.
        if (named && line.find(ours) == std::string_view::npos) continue;
        // The loop goes on past the limit just to count. With a limit of 2000 and 2100 matching
        // lines, the first 2000 are kept and skipped ends at 100.
        if (count >= limit) {
            ++skipped;
            continue;
        }
        ++count;
        kept.append(line);
        kept.push_back('\n');
    }
    return kept;
}

// The applier's frame begins even when SDL failed to start, so per-frame input state still moves
// on. The screen size is refreshed before the queue is drained because mouse and touch positions
// are computed from it.
void SdlInputSystem::PollInput() {
    applier_.BeginFrame();
    if (!ready_) return;
    RefreshScreenSize();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

// Uses the drawable size in pixels, not the window size, which differs on HiDPI displays.
// Comparing with the current size first means a resize event is sent just when something changed,
// so calling this each frame is cheap.
void SdlInputSystem::RefreshScreenSize() {
    if (!window_) return;
    const Vector2 size(static_cast<float>(window_->drawableWidth()),
                       static_cast<float>(window_->drawableHeight()));
    if (size != Input::screenSize()) applier_.Apply(InputEvent::ScreenResized(size));
}

// Public so that events can be fed in without the queue. Event types without a case are ignored.
void SdlInputSystem::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            applier_.Apply(InputEvent::Of(InputEvent::Type::Quit));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            applier_.Apply(InputEvent::Of(InputEvent::Type::Pause));
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            applier_.Apply(InputEvent::Of(InputEvent::Type::Resume));
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            HandleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleTouch(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event);
            break;
        // For an added device SDL's which is a device index, valid at that moment; for a removed
        // one it is the instance id. The two numbers must not be swapped, which is why
        // controllers_ is keyed by instance id.
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int button = ToButton(event.cbutton.button);
            // ToButton gave no counterpart, so casting would produce an invalid GamepadButton.
            if (button < 0) break;
            InputEvent e =
                event.type == SDL_CONTROLLERBUTTONDOWN
                    ? InputEvent::GamepadButtonDown(event.cbutton.which, static_cast<GamepadButton>(button))
                    : InputEvent::GamepadButtonUp(event.cbutton.which, static_cast<GamepadButton>(button));
            applier_.Apply(e);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Left unset on purpose: ToAxis fills it whenever it returns true, and it is not read
            // otherwise.
            GamepadAxis axis;
            float value = 0.0f;
            if (ToAxis(event.caxis.axis, event.caxis.value, axis, value))
                applier_.Apply(InputEvent::GamepadAxisMoved(event.caxis.which, axis, value));
            break;
        }
        default:
            break;
    }
}

// Events from other SDL windows are dropped, so closing one of those does not quit the game. With
// no window given, events for every window id are accepted.
void SdlInputSystem::HandleWindowEvent(const SDL_Event& event) {
    if (window_ && event.window.windowID != window_->id()) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            applier_.Apply(InputEvent::Of(InputEvent::Type::Quit));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            applier_.Apply(InputEvent::Of(InputEvent::Type::Pause));
            break;
        // A window can come back by several routes, for example straight from minimised to
        // maximised. Nothing here remembers an earlier pause, so Resume may be sent without one.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            applier_.Apply(InputEvent::Of(InputEvent::Type::Resume));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            applier_.Apply(InputEvent::Of(InputEvent::Type::FocusGained));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button's release may go to another window; a finger held forever would drive on.
            CancelMouseTouch();
            applier_.Apply(InputEvent::Of(InputEvent::Type::FocusLost));
            break;
        // Handled during the pump as well as at its start, so a resize does not wait for the next
        // PollInput.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            RefreshScreenSize();
            break;
        default:
            break;
    }
}

// Mouse positions arrive in window coordinates with y down and leave in drawable pixels with y up.
// With a 1280x720 window drawn at 2560x1440 both scales are 2, so (100, 50) becomes (200, 1440 -
// 100) = (200, 1340). A missing or zero-sized window keeps the scale at 1 and avoids dividing by
// zero.
Vector2 SdlInputSystem::MouseToPixels(int x, int y) const {
    const Vector2 screen = Input::screenSize();
    float scaleX = 1.0f, scaleY = 1.0f;
    if (window_ && window_->width() > 0 && window_->height() > 0) {
        scaleX = screen.x / static_cast<float>(window_->width());
        scaleY = screen.y / static_cast<float>(window_->height());
    }
    return {static_cast<float>(x) * scaleX, screen.y - static_cast<float>(y) * scaleY};
}

// mouseDown_ keeps each press paired: a move or release is passed on only while the mouse finger
// is down, so once a touch has been ended or cancelled, the late button release is ignored.
void SdlInputSystem::HandleMouse(const SDL_Event& event) {
    if (event.type == SDL_MOUSEMOTION) {
        // A mouse with no button held is no finger, so plain hovering produces nothing.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        lastMouse_ = MouseToPixels(event.motion.x, event.motion.y);
        // Released outside the window without SDL seeing the button go up.
        if ((event.motion.state & SDL_BUTTON_LMASK) == 0) {
            mouseDown_ = false;
            applier_.Apply(InputEvent::TouchUp(kMouseFinger, lastMouse_));
            return;
        }
        applier_.Apply(InputEvent::TouchMove(kMouseFinger, lastMouse_));
        return;
    }
    // Only the left button acts as a finger. Events that SDL made from a touch are dropped, as
    // HandleTouch handles that touch itself.
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
    lastMouse_ = MouseToPixels(event.button.x, event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouseDown_ = true;
        applier_.Apply(InputEvent::TouchDown(kMouseFinger, lastMouse_));
    } else if (mouseDown_) {
        mouseDown_ = false;
        applier_.Apply(InputEvent::TouchUp(kMouseFinger, lastMouse_));
    }
}

// Ends the press as a cancel, not a TouchUp, at the last position seen. Clearing mouseDown_ makes
// a second call harmless and silences moves until the next press.
void SdlInputSystem::CancelMouseTouch() {
    if (!mouseDown_) return;
    mouseDown_ = false;
    applier_.Apply(InputEvent::TouchCancel(kMouseFinger, lastMouse_));
}

// Translates SDL's pair of device and finger ids into a small number that stays the same while the
// finger is held. Without create, an unknown finger gives -1; a known one returns its number
// either way.
int SdlInputSystem::FingerFor(int64_t touchId, int64_t fingerId, bool create) {
    const auto key = std::make_pair(touchId, fingerId);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free number, so fingers stay small numbers however long the game runs.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers_[key] = id;
    return id;
}

void SdlInputSystem::HandleTouch(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse in disguise: already a finger
    const Vector2 screen = Input::screenSize();
    // SDL gives touch positions as fractions of the window with y down. On a 1280x720 screen,
    // (0.5, 0.25) becomes (640, 540).
    const Vector2 position(f.x * screen.x, (1.0f - f.y) * screen.y);
    // Only a finger going down may claim a number. A move or lift whose press was never seen gets
    // -1 and is dropped, so no touch begins halfway through.
    const int finger = FingerFor(f.touchId, f.fingerId, event.type == SDL_FINGERDOWN);
    if (finger < 0) return;
    if (event.type == SDL_FINGERDOWN) {
        applier_.Apply(InputEvent::TouchDown(finger, position));
    } else if (event.type == SDL_FINGERMOTION) {
        applier_.Apply(InputEvent::TouchMove(finger, position));
    } else {
        applier_.Apply(InputEvent::TouchUp(finger, position));
        // Frees the number for the next finger. Without this, each lifted finger would hold its
        // number for good.
        fingers_.erase(std::make_pair(f.touchId, f.fingerId));
    }
}

void SdlInputSystem::HandleKey(const SDL_Event& event) {
    // A held key should send one KeyDown, not the stream of repeats that the system generates.
    if (event.key.repeat) return;
    // A window id of 0 means the event is tied to no window, and it is accepted.
    if (window_ && event.key.windowID != 0 && event.key.windowID != window_->id()) return;
    // A plain cast with no table, so the values of Key have to agree with SDL's scancode numbers.
    const Key key = static_cast<Key>(event.key.keysym.scancode);
    applier_.Apply(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
}

// The device index can shift as pads come and go, so it is used just to open the pad; the instance
// id identifies it from then on. A pad that fails to open is not stored, so a later announcement
// tries again.
void SdlInputSystem::OpenController(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || controllers_.count(instance)) return;  // SDL may announce a device twice
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(fmt::format("Cannot open game controller {}: {}", deviceIndex, SDL_GetError()));
        return;
    }
    controllers_[instance] = controller;
    // SDL returns null for a pad without a known name, which neither fmt nor the event should
    // receive.
    const char* name = SDL_GameControllerName(controller);
    Log::Info(fmt::format("Game controller connected: {}", name ? name : "unnamed"));
    applier_.Apply(InputEvent::GamepadAdded(instance, name ? name : ""));
}

// The lookup ignores ids that were never opened here, such as a pad whose opening failed. The
// handle is closed before the erase because the map holds the only copy of it.
void SdlInputSystem::CloseController(int32_t instanceId) {
    auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(AsController(it->second));
    controllers_.erase(it);
    Log::Info("Game controller disconnected");
    applier_.Apply(InputEvent::GamepadRemoved(instanceId));
}

}  // namespace Engine
