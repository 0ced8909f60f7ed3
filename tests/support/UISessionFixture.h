#pragma once
// The session fixture with the tweens and the interface system running, so popups animate and
// screens switch on the virtual clock as they do in the game.

#include "support/SessionFixture.h"

#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"

namespace VoltrixTests {

class UISessionFixture : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        rt->AddSystem(&tweens);
        rt->AddSystem(&ui);
        Engine::InputFeed::SetScreenSize({540, 960});
    }
    void TearDown() override {
        SessionFixture::TearDown();
        Engine::Time::SetTimeScale(1.0f);
    }
    // Game seconds at 60 frames a second (real seconds too while the time scale is 1).
    void Seconds(double s) { Frames(int(std::lround(s * 60.0))); }

    Engine::TweenManager tweens;
    Engine::UI::UISystem ui;
};

}  // namespace VoltrixTests
