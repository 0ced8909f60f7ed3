#pragma once
#include <string>
// The desktop input backend: pumps SDL's events once per frame, in the input phase, and turns
// them into the frame's touches, keys and gamepads.
//
// - The left mouse button is finger 0; real touches are fingers 1 and up. Only mouse events are
//   read for the mouse, and SDL is told not to turn touches into mouse events or the other way
//   round, so one physical press never counts twice.
// - Keys pass through as scancodes (physical positions); Escape is the back key.
// - Game controllers go through SDL's controller API and are hot-plugged. Mappings come from the
//   file named by SDL_GAMECONTROLLERCONFIG_FILE, else from gamecontrollerdb.txt in the config folder.
// - Closing the window quits; minimising pauses the application; focus changes are broadcast.

#include "platform/scene/Runtime.h"
#include "platform/window/InputEventApplier.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>

union SDL_Event;

namespace Engine {

class Window;

class SdlInputSystem final : public RuntimeSystem {
public:
    static constexpr int kMouseFinger = 0;

    // `window` may be null (tests pushing events): mouse positions are then read as pixels of
    // the current Input::screenSize().
    SdlInputSystem(Runtime& runtime, Window* window, std::filesystem::path configDir);
    ~SdlInputSystem() override;
    SdlInputSystem(const SdlInputSystem&) = delete;
    SdlInputSystem& operator=(const SdlInputSystem&) = delete;

    void PollInput() override;
    // One SDL event, as the pump would handle it.
    void Handle(const SDL_Event& event);

    bool ready() const { return ready_; }
    int openControllerCount() const { return static_cast<int>(controllers_.size()); }

    // What is read of gamecontrollerdb.txt: the community file is about half a megabyte with a
    // few hundred mappings per platform.
    static constexpr size_t kMaxControllerDbBytes = 4u << 20;
    static constexpr int kMaxControllerMappings = 2000;
    static std::string MappingsForThisPlatform(const std::string& text, int limit, int& skipped);

private:
    void LoadControllerMappings();
    void RefreshScreenSize();
    void HandleWindowEvent(const SDL_Event& event);
    void HandleMouse(const SDL_Event& event);
    void HandleTouch(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void OpenController(int deviceIndex);
    void CloseController(int32_t instanceId);
    void CancelMouseTouch();
    Vector2 MouseToPixels(int x, int y) const;
    int FingerFor(int64_t touchId, int64_t fingerId, bool create);

    Runtime& runtime_;
    Window* window_;  // observed, owned by the host
    std::filesystem::path configDir_;
    InputEventApplier applier_;
    bool ready_ = false;
    bool mouseDown_ = false;
    Vector2 lastMouse_{0.0f};
    std::map<int32_t, void*> controllers_;  // instance id -> SDL_GameController*
    std::map<std::pair<int64_t, int64_t>, int> fingers_;
};

}  // namespace Engine
