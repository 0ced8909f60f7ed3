#pragma once
// The interface's part of the frame loop. In the input phase it routes every finger through
// the canvases, topmost first: a finger that lands on a graphic taking pointers belongs to the
// interface until it lifts (the race never sees it as a steering finger), one that lands on
// nothing, or on a group that lets presses through, is left to the race. Keyboard and gamepad
// move the focus by geometry and press the focused widget. In the render phase it lays every
// canvas out and builds the frame's draw list; the GL renderer (when there is one) draws it
// over the finished 3D frame at the window's full resolution.

#include "platform/core/Object.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/PointerEvents.h"

#include <memory>
#include <vector>

namespace Engine::UI {

class Canvas;
class Selectable;
class UIRenderer;

struct UIStats {
    size_t canvases = 0;
    size_t vertices = 0;
    size_t drawCalls = 0;
};

class UISystem final : public RuntimeSystem {
public:
    UISystem();
    ~UISystem() override;

    static UISystem* Current();

    void PollInput() override;
    void Render() override;
    void BeforeSceneUnload(Scene&) override;

    // Lays out and fills the draw list for a screen of this many pixels (the renderer calls it).
    void BuildFrame(Vector2 screenPixels);
    const DrawList& drawList() const { return list_; }
    const UIStats& stats() const { return stats_; }

    // Focus for keyboard and gamepad.
    Selectable* focused() const;
    void SetFocus(Selectable* s);
    // The focus ring shows after a key or button moved the focus, and hides on a touch.
    bool focusVisible() const { return focusVisible_; }
    // Moves the focus one step in `direction` (x right, y up) among the topmost canvas's
    // navigable widgets; explicit neighbours win over geometry.
    void MoveFocus(Vector2 direction);
    void SubmitFocused();
    // Hands the fingers pressing `handler` to the game: they stop belonging to the interface (no
    // up or click follows) and read as unclaimed from now on, so the press that starts a race
    // goes on to drive it.
    void HandOver(const Component* handler);

    // Distance (canvas units) a finger travels before a press becomes a drag.
    float dragThreshold = 14.0f;

private:
    struct Finger {
        int id = 0;
        Ref<Component> press;  // the handler that got the press
        Ref<Component> drag;   // the handler that took the drag over
        Ref<Component> hitObject;
        Ref<Canvas> canvas;  // may go while the finger is down
        Vector2 pressPosition{0.0f}, lastPosition{0.0f};
        bool dragging = false;
        bool active = false;
    };
    void RouteTouches();
    void Navigate();
    void Begin(int fingerId, Vector2 screen);
    void Move(Finger& f, Vector2 screen);
    void End(Finger& f, Vector2 screen, bool cancelled);
    Finger* FindFinger(int id);
    void DrawFocusRing();
    std::vector<Canvas*> SortedCanvases() const;
    static void SortCanvases(std::vector<Canvas*>& out);

    DrawList list_;
    UIStats stats_;
    std::vector<Finger> fingers_;
    std::vector<Canvas*> sorted_;
    Ref<Selectable> focus_;
    bool focusVisible_ = false;
    float stickCooldown_ = 0.0f;
    std::unique_ptr<UIRenderer> renderer_;
    bool builtThisFrame_ = false;
    UISystem* previous_ = nullptr;
};

}  // namespace Engine::UI
