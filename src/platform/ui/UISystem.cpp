/*
 * Turns touches, keys and gamepad input into calls on widgets, and fills the draw list from the
 * same canvases. PollInput routes fingers before it reads navigation, so a touch hides the focus
 * ring before the keys are looked at. A finger that lands on a canvas gets a record: Begin makes
 * it, Move updates it and End closes it. Closed records stay in fingers_ with their active flag
 * off until RouteTouches sweeps them out. Render leaves the frame to an attached overlay or calls
 * BuildFrame itself, and the order BuildFrame leaves in sorted_ is the one the next presses are
 * tested against.
 */
#include "platform/ui/UISystem.h"

#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {
UISystem*& CurrentSystem() {
    static UISystem* current = nullptr;
    return current;
}

IPointerHandler* AsHandler(Component* c) {
    return c ? dynamic_cast<IPointerHandler*>(c) : nullptr;
}

// The first pointer handler on `go` or above it (within its canvas).
Component* FindHandler(GameObject* go, const std::function<bool(IPointerHandler&, Component&)>& accept) {
    // Walks up from the hit object and stops after the object that carries the Canvas, so handlers
    // on the canvas root still count. The accept callback may have effects (Move passes
    // OnBeginDrag), so it runs only on live, enabled handlers and not again once one has said yes.
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (!GameObject::IsLive(c.get()) || !c->isActiveAndEnabled()) continue;
            if (IPointerHandler* h = AsHandler(c.get()); h && accept(*h, *c)) return c.get();
        }
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool Usable(Selectable* s) {
    return s && !s->destroyed() && s->gameObject().activeInHierarchy() && s->navigable && s->IsInteractable();
}
}  // namespace

UISystem::UISystem() {
    // Systems stack: a new one becomes current and remembers the one before, which the destructor
    // puts back. This relies on systems being destroyed in reverse order of creation.
    previous_ = CurrentSystem();
    CurrentSystem() = this;
}

UISystem::~UISystem() {
    // The renderer holds a reference to this system, so it goes first, while the members are still
    // alive.
    renderer_.reset();
    if (CurrentSystem() == this) CurrentSystem() = previous_;
}

UISystem* UISystem::Current() {
    return CurrentSystem();
}

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    SortCanvases(out);
    return out;
}

void UISystem::SortCanvases(std::vector<Canvas*>& out) {
    const auto& all = Canvas::All();
    // Reuses the capacity of `out` from frame to frame. Sorting orders 10, 0, 10 gives 0, 10, 10,
    // with the two tens still in the order Canvas::All() had them.
    out.assign(all.begin(), all.end());
    // Insertion sort: stable, and unlike std::stable_sort it never allocates.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
}

void UISystem::PollInput() {
    builtThisFrame_ = false;
    RouteTouches();
    Navigate();
}

void UISystem::BeforeSceneUnload(Scene&) {
    // Drops the fingers without an up, a drag end or a click. One that is still down gets no new
    // record until it sends another Began.
    for (Finger& f : fingers_) f.active = false;
    fingers_.clear();
}

UISystem::Finger* UISystem::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.active && f.id == id) return &f;
    return nullptr;
}

void UISystem::HandOver(const Component* handler) {
    if (!handler) return;
    for (Finger& f : fingers_) {
        // Matches the handler that holds the press or the one that took over the drag. Once
        // inactive, the finger is invisible to FindFinger, so its later moves and its lift reach
        // no widget.
        if (!f.active || (f.press.Get() != handler && f.drag.Get() != handler)) continue;
        f.active = false;
        for (Touch& t : Input::State().touches)
            if (t.fingerId == f.id) t.claimedByUI = false;
    }
}

void UISystem::RouteTouches() {
    InputState& state = Input::State();
    for (Finger& f : fingers_) {
        const bool present = std::any_of(state.touches.begin(), state.touches.end(),
                                         [&](const Touch& t) { return t.fingerId == f.id; });
        // A finger missing from the touch list gave no Ended event, so it is closed here as
        // cancelled. End expects screen pixels, while lastPosition is in canvas units: (100, 50)
        // at scale factor 2 goes in as (200, 100).
        if (!present) End(f, f.lastPosition * (f.canvas ? f.canvas->scaleFactor() : 1.0f), true);
    }
    for (Touch& t : state.touches) {
        Finger* f = FindFinger(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                focusVisible_ = false;  // the player has moved on to touch
                if (!f) Begin(t.fingerId, t.position);
                // Looks the finger up again because Begin may have hit nothing, or the widget's
                // OnPointerDown may have called HandOver. In both cases there is no active record
                // and the touch stays unclaimed.
                if (FindFinger(t.fingerId)) t.claimedByUI = true;
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (f) Move(*f, t.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (f) End(*f, t.position, t.phase == TouchPhase::Canceled);
                break;
        }
    }
    // Erasing waits until the loops are done, since they hold references and pointers into
    // fingers_.
    std::erase_if(fingers_, [](const Finger& f) { return !f.active; });
}

void UISystem::Begin(int fingerId, Vector2 screen) {
    if (sorted_.empty() || builtThisFrame_) SortCanvases(sorted_);
    for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
        Canvas* canvas = *it;
        // sorted_ can date from an earlier frame, so the pointer is looked up among the living
        // canvases before it is used.
        if (std::find(Canvas::All().begin(), Canvas::All().end(), canvas) == Canvas::All().end()) continue;
        const Canvas::Hit hit = canvas->Raycast(screen);
        if (!hit.rect) continue;
        Finger f;
        f.id = fingerId;
        f.canvas = Ref<Canvas>(canvas);
        f.active = true;
        f.pressPosition = f.lastPosition = canvas->ScreenToCanvas(screen);
        // The hit object is kept even when nothing takes the press: the finger still belongs to
        // the interface, and a later drag searches for its handler from here.
        f.hitObject = Ref<Component>(hit.rect);
        if (hit.interactable) {
            Component* handler = FindHandler(&hit.rect->gameObject(), [](IPointerHandler&, Component&) { return true; });
            f.press = Ref<Component>(handler);
        }
        focusVisible_ = false;
        fingers_.push_back(f);
        Finger& stored = fingers_.back();
        // The record is stored before the handler is called, so a HandOver from inside
        // OnPointerDown can find it.
        if (IPointerHandler* h = AsHandler(stored.press.Get())) {
            PointerEventData e{fingerId, stored.pressPosition, stored.pressPosition, Vector2(0.0f), canvas};
            h->OnPointerDown(e);
        }
        return;
    }
}

void UISystem::Move(Finger& f, Vector2 screen) {
    Canvas* canvas = f.canvas.Get();
    if (!canvas) return;
    const Vector2 pos = canvas->ScreenToCanvas(screen);
    // Built before lastPosition changes, so the event carries the movement since the last call. A
    // finger at rest sends nothing until it is dragging; after that OnDrag also comes with a zero
    // delta.
    PointerEventData e{f.id, pos, f.pressPosition, pos - f.lastPosition, canvas};
    if (pos == f.lastPosition && !f.dragging) return;
    f.lastPosition = pos;
    // With the default threshold of 14, a move of (10, 9) is about 13.5 and stays a press, while
    // (10, 10) is about 14.1 and offers the drag. If no handler accepts, the offer is repeated on
    // the next movement beyond the threshold.
    if (!f.dragging && glm::length(pos - f.pressPosition) > dragThreshold) {
        Component* hit = f.hitObject.Get();
        Component* drag = hit ? FindHandler(&hit->gameObject(),
                                            [&](IPointerHandler& h, Component&) { return h.OnBeginDrag(e); })
                              : nullptr;
        if (drag) {
            f.dragging = true;
            f.drag = Ref<Component>(drag);
            // When another widget takes the drag, such as a parent of the pressed one, the pressed
            // widget gets a cancelled up and is forgotten, so it cannot click later.
            if (f.press.Get() != drag)
                if (IPointerHandler* p = AsHandler(f.press.Get())) p->OnPointerUp(e, true);
            if (f.press.Get() != drag) f.press.Reset();
        }
    }
    if (f.dragging)
        if (IPointerHandler* d = AsHandler(f.drag.Get())) d->OnDrag(e);
}

void UISystem::End(Finger& f, Vector2 screen, bool cancelled) {
    if (!f.active) return;
    // Cleared before any handler runs, so a nested HandOver or End leaves this finger alone.
    f.active = false;
    Canvas* canvas = f.canvas.Get();
    const Vector2 pos = canvas ? canvas->ScreenToCanvas(screen) : screen;
    PointerEventData e{f.id, pos, f.pressPosition, pos - f.lastPosition, canvas};
    if (f.dragging) {
        if (IPointerHandler* d = AsHandler(f.drag.Get())) d->OnEndDrag(e);
        // A widget that held both press and drag goes on to its pointer up, but the dragging flag
        // rules out a click.
        if (f.press.Get() != f.drag.Get()) return;
    }
    Component* press = f.press.Get();
    IPointerHandler* h = AsHandler(press);
    if (!h) return;
    // A click needs the finger to come up over the widget it went down on.
    const RectTransform* rt = press->GetComponent<RectTransform>();
    const bool inside = rt && rt->ContainsCanvasPoint(pos);
    h->OnPointerUp(e, cancelled || !inside);
    // The press reference is tested again because OnPointerUp may have destroyed the widget.
    if (!cancelled && inside && !f.dragging && f.press) h->OnPointerClick(e);
}

// ---- focus -------------------------------------------------------------------------------

Selectable* UISystem::focused() const {
    return focus_.Get();
}

void UISystem::SetFocus(Selectable* s) {
    // The old widget is told before the new one, and focus_ already holds the new one when its
    // SetFocused runs. Null just clears the focus.
    if (Selectable* old = focus_.Get()) old->SetFocused(false);
    focus_ = Ref<Selectable>(s);
    if (s) s->SetFocused(true);
}

namespace {
void Candidates(const std::vector<Canvas*>& sorted, std::vector<Selectable*>& out) {
    std::vector<Selectable*> all;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        all.clear();
        (*it)->gameObject().GetComponentsInChildren<Selectable>(all, false);
        for (Selectable* s : all)
            if (Usable(s)) out.push_back(s);
        // Canvases without a usable widget are passed over, so focus can fall through to one
        // below.
        if (!out.empty()) return;  // the topmost canvas with something to focus holds the focus
    }
}
Vector2 Center(Selectable* s) {
    const RectTransform* rt = s->GetComponent<RectTransform>();
    return rt ? rt->canvasBounds().center() : Vector2(0.0f);
}
}  // namespace

void UISystem::MoveFocus(Vector2 dir) {
    std::vector<Selectable*> candidates;
    Candidates(SortedCanvases(), candidates);
    if (candidates.empty()) return;
    Selectable* cur = focus_.Get();
    if (!Usable(cur) || std::find(candidates.begin(), candidates.end(), cur) == candidates.end()) {
        // Start at the top-left: reading order.
        Selectable* first = *std::min_element(candidates.begin(), candidates.end(), [](Selectable* a, Selectable* b) {
            const Vector2 ca = Center(a), cb = Center(b);
            // The y axis points up, so the higher centre comes first. Centres within 8 units count
            // as one row: of (300, 500) and (100, 495) the second wins, being further left.
            if (std::fabs(ca.y - cb.y) > 8.0f) return ca.y > cb.y;
            return ca.x < cb.x;
        });
        SetFocus(first);
        return;
    }
    Ref<Selectable> explicitNext = dir.y > 0.5f ? cur->navUp : dir.y < -0.5f ? cur->navDown
                                 : dir.x > 0.5f ? cur->navRight : cur->navLeft;
    // An explicit neighbour that is missing or unusable falls back to the geometric search.
    if (Usable(explicitNext.Get())) return SetFocus(explicitNext.Get());
    const Vector2 c = Center(cur);
    Selectable* best = nullptr;
    float bestCost = 1e30f;
    for (Selectable* s : candidates) {
        if (s == cur) continue;
        const Vector2 v = Center(s) - c;
        const float along = glm::dot(v, dir);
        // Skips widgets behind the current one or level with it. Sideways distance counts double:
        // moving right, an offset of (100, 40) costs 180 and loses to (150, 0), which costs 150.
        if (along <= 1.0f) continue;
        const float across = std::fabs(v.x * dir.y - v.y * dir.x);
        const float cost = along + across * 2.0f;
        if (cost < bestCost) bestCost = cost, best = s;
    }
    if (best) SetFocus(best);
}

void UISystem::SubmitFocused() {
    Selectable* s = focus_.Get();
    if (Usable(s)) s->OnSubmit();
}

void UISystem::Navigate() {
    Vector2 dir(0.0f);
    // Later tests overwrite earlier ones, so two directions pressed together give a single step
    // and never a diagonal.
    if (Input::GetKeyDown(Key::Up) || Input::GetGamepadButtonDown(GamepadButton::DpadUp)) dir = {0, 1};
    if (Input::GetKeyDown(Key::Down) || Input::GetGamepadButtonDown(GamepadButton::DpadDown)) dir = {0, -1};
    if (Input::GetKeyDown(Key::Left) || Input::GetGamepadButtonDown(GamepadButton::DpadLeft)) dir = {-1, 0};
    if (Input::GetKeyDown(Key::Right) || Input::GetGamepadButtonDown(GamepadButton::DpadRight)) dir = {1, 0};
    stickCooldown_ = std::max(0.0f, stickCooldown_ - Time::unscaledDeltaTime());
    const Vector2 stick(Input::GetGamepadAxis(GamepadAxis::LeftX), Input::GetGamepadAxis(GamepadAxis::LeftY));
    // A stick held past 0.6 steps every 0.25 seconds along its stronger axis. Letting it fall
    // below 0.3 clears the wait, so quick flicks each count.
    if (dir == Vector2(0.0f) && glm::length(stick) > 0.6f && stickCooldown_ <= 0.0f) {
        dir = std::fabs(stick.x) > std::fabs(stick.y) ? Vector2(stick.x > 0 ? 1.f : -1.f, 0)
                                                      : Vector2(0, stick.y > 0 ? 1.f : -1.f);
        stickCooldown_ = 0.25f;
    }
    if (glm::length(stick) < 0.3f) stickCooldown_ = 0.0f;
    // East drives the car in a race; it is the back key only while the pad is steering menus.
    if (focusVisible_ && Input::GetGamepadButtonDown(GamepadButton::East)) Input::State().backRequested = true;
    const bool submit = Input::GetKeyDown(Key::Enter) || Input::GetGamepadButtonDown(GamepadButton::South);
    if (dir == Vector2(0.0f) && !submit) return;
    std::vector<Selectable*> candidates;
    Candidates(SortedCanvases(), candidates);
    if (candidates.empty()) return;
    focusVisible_ = true;
    if (dir != Vector2(0.0f)) MoveFocus(dir);
    else if (!Usable(focus_.Get()) ||
             std::find(candidates.begin(), candidates.end(), focus_.Get()) == candidates.end())
        MoveFocus({0, -1});  // the first press of Enter only shows where the focus is
    else
        SubmitFocused();
}

// ---- frame -------------------------------------------------------------------------------

void UISystem::Render() {
    RenderSystem* rs = RenderSystem::Current();
    // A renderer replaced (tests, a recreated window) gets a fresh overlay.
    if (renderer_ && !renderer_->attached()) renderer_.reset();
    if (!renderer_ && rs && rs->ready()) renderer_ = std::make_unique<UIRenderer>(*this, *rs);
    // Without an attached overlay the canvases are still laid out and the draw list filled, at the
    // input's screen size.
    if (renderer_ && renderer_->attached()) return;  // the renderer builds and draws in its overlay
    BuildFrame(Input::screenSize());
}

void UISystem::BuildFrame(Vector2 screen) {
    builtThisFrame_ = true;
    list_.Clear();
    SortCanvases(sorted_);
    stats_ = {};
    for (Canvas* c : sorted_) {
        c->Build(screen, list_);
        ++stats_.canvases;
    }
    // Goes in after every canvas so that it lies on top, and before the totals so that they
    // include it.
    DrawFocusRing();
    stats_.vertices = list_.vertices().size();
    stats_.drawCalls = list_.drawCalls();
}

void UISystem::DrawFocusRing() {
    Selectable* s = focus_.Get();
    if (!focusVisible_ || !Usable(s)) return;
    const RectTransform* rt = s->GetComponent<RectTransform>();
    if (!rt || !rt->canvas()) return;
    const Sprite* ring = SpriteAtlas::Shared().Find("FocusRing");
    list_.SetPixelScale(rt->canvas()->scaleFactor());
    Rect r = rt->canvasBounds();
    const float pad = 10.0f;
    r = {r.x - pad, r.y - pad, r.width + pad * 2, r.height + pad * 2};
    // The opacity swings between 0.5 and 1, about once a second.
    const float pulse = 0.75f + 0.25f * std::sin(Time::unscaledTime() * 6.0f);
    const uint32_t color = PackColor(Theme::Accent(), pulse);
    const Vector2 white = SpriteAtlas::Shared().whiteUV();
    if (!ring) {
        // Four bars when the art is missing.
        const float w = 6.0f;
        const Rect bars[4] = {{r.x, r.y, r.width, w}, {r.x, r.yMax() - w, r.width, w},
                              {r.x, r.y, w, r.height}, {r.xMax() - w, r.y, w, r.height}};
        for (const Rect& b : bars) {
            const Vector2 p[4] = {{b.x, b.y}, {b.xMax(), b.y}, {b.xMax(), b.yMax()}, {b.x, b.yMax()}};
            const Vector2 uv[4] = {white, white, white, white};
            list_.AddQuad(p, uv, color, DrawMode::Sprite);
        }
        return;
    }
    // Nine-slice by hand: the ring has no owner graphic.
    const Vector4 b = ring->border;
    // Borders keep their size while the middle stretches. With a 64-wide sprite, 16-wide borders
    // and a 220-wide rectangle, the columns are 16, 188 and 16, and u is cut at 0.25 and 0.75. The
    // centre cell is left out so the widget shows through.
    const float xs[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
    const float us[4] = {0, b.x / ring->size.x, 1 - b.z / ring->size.x, 1};
    const float vs[4] = {0, b.y / ring->size.y, 1 - b.w / ring->size.y, 1};
    auto uv = [&](float u, float v) { return ring->uvMin + (ring->uvMax - ring->uvMin) * Vector2(u, v); };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;
            const Vector2 p[4] = {{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
            const Vector2 t[4] = {uv(us[i], vs[j]), uv(us[i + 1], vs[j]), uv(us[i + 1], vs[j + 1]),
                                  uv(us[i], vs[j + 1])};
            list_.AddQuad(p, t, color, DrawMode::Sprite);
        }
}

}  // namespace Engine::UI
