#pragma once
// A headless frame loop with tweens and the interface system, for widget tests: canvases are
// laid out and hit-tested exactly as in the game, nothing is drawn.

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Clock.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

#include <memory>

namespace VoltrixTests {

class UITestScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::InputFeed::Reset();
        rt = std::make_unique<Engine::Runtime>(clock);
        rt->AddSystem(&tweens);
        rt->AddSystem(&ui);
        rt->RegisterScene("UI", [](Engine::Scene&) {});
        rt->LoadSceneImmediate("UI");
        Screen(540, 960);
    }
    void TearDown() override {
        rt.reset();
        Engine::InputFeed::Reset();
        Engine::UI::Canvas::SetSafeArea(std::nullopt);
    }
    void Screen(int w, int h) { Engine::InputFeed::SetScreenSize({float(w), float(h)}); }
    void Frame(double seconds = 1.0 / 60.0) {
        rt->StepFrame(seconds);
        Engine::InputFeed::BeginFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A finger in window pixels (origin bottom-left).
    void Down(Engine::Vector2 p, int id = 0) {
        Engine::InputFeed::TouchDown(id, p);
        Frame();
    }
    void MoveTo(Engine::Vector2 p, int id = 0) {
        Engine::InputFeed::TouchMove(id, p);
        Frame();
    }
    void Up(Engine::Vector2 p, int id = 0) {
        Engine::InputFeed::TouchUp(id, p);
        Frame();
    }
    void Tap(Engine::Vector2 p) {
        Down(p);
        Up(p);
    }

    Engine::VirtualClock clock;
    Engine::TweenManager tweens;
    Engine::UI::UISystem ui;
    std::unique_ptr<Engine::Runtime> rt;
};

}  // namespace VoltrixTests
