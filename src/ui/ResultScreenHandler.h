#pragma once
// The result screen after the finish: it pays the race by position, advances the level and
// saves before anything is counted up, shows the position on its badge, offers a rewarded ad
// whose bonus depends on where the swinging marker is stopped, and on Continue loads the next
// level's theme scene.

#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "ui/ResultScreenVariables.h"
#include "ui/ScreenBase.h"

#include <array>
#include <cstdint>
#include <functional>

class ResultScreenOrientationHandler;

class ResultScreenHandler : public ScreenBase, public ResultScreenVariables {
public:
    // The shield badge for 1st, 2nd, and 3rd or lower.
    std::array<const Engine::UI::Sprite*, 3> posShieldSprites{};
    float adSliderDuration = 1.0f;
    float rewardedAdMultiplier = 1.5f;
    Engine::Ref<ResultScreenOrientationHandler> orientationHandler;

    using ScreenBase::HideScreen;
    using ScreenBase::ShowScreen;
    void ShowScreen(std::function<void()> onComplete) override;
    void HideScreen(std::function<void()> onComplete) override;

    void UpdateResult();
    void DoubleRewards();
    void Continue();

    // The bonus factor for a marker at `x` with stops `p` (p0 < ... < p5).
    static float MultiplierAt(float x, const std::array<float, 6>& p);
    // Running animations, for tests and the screenshots.
    bool SliderSwinging() const { return sliderAnim_.IsPlaying(); }
    bool EntryRunning() const { return inOutAnim_.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CompleteEntry(const std::function<void()>& onComplete);
    void SetAdButtonAlpha(float alpha);
    int32_t Rank() const;
    int32_t CashReward() const;
    int32_t DiamondReward() const;
    void KillAnimations();

    Engine::Tween inOutAnim_, multiplierAnim_, sliderAnim_, cashCounter_, diamondCounter_;
};
