#pragma once
// The screen between races and the first screen of every theme scene: the level, the three
// balances, the start area with its looping hold hint, and the ways to the garage, the shop,
// the settings, the daily chest and a nitro boost for a rewarded ad.

#include "platform/core/Event.h"
#include "platform/tween/Tween.h"
#include "ui/HomeScreenVariables.h"
#include "ui/ScreenBase.h"

#include <functional>
#include <string>

class HomeScreenOrientationHandler;

class HomeScreenHandler : public ScreenBase, public HomeScreenVariables {
public:
    Engine::Ref<HomeScreenOrientationHandler> orientationHandler;
    // The running animations, stopped whenever the screen is disabled.
    Engine::Tween inOutAnim, holdHintAnim, settingsPulseAnim, shopGarageBobAnim;
    Engine::Tween cashCounter, diamondCounter, nitroCounter;

    using ScreenBase::HideScreen;
    using ScreenBase::ShowScreen;
    void ShowScreen(std::function<void()> onComplete) override;
    void HideScreen(std::function<void()> onComplete) override;
    void OnClickBack() override;

    void StartRace();
    void OnClickGarage();
    void OnClickShop();
    void OnClickSettings();
    void OnClickDailyReward();
    void WatchAdToGetNitro();
    void UpdateCurrencyBalance(bool shouldAnimate);

    // The press reaction on the start area is registered (from the start of the entry to the
    // start of the exit).
    bool acceptsStart() const { return startBinding_ != 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void StartIdleAnimations();
    void StopAnimations();
    // Stand-in for the garage and shop screens still to be written: a notice that they are on
    // their way. Goes when both screens exist.
    void NoticeUntilScreenExists(const std::string& contentKey);
    // Keyboard and pad: the drive controls start the race as a press on the start area does.
    static bool DriveKeyPressed();

    Engine::EventSubscription startBinding_ = 0;
    Engine::EventSubscription raceStartSubscription_ = 0;
    bool startingRace_ = false;
};
