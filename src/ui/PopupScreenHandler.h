#pragma once
// The popup layer above the screens, a child of the persistent session object: the notice,
// reward, daily reward and pause popups, the mini loader and the loading screen. Popups do not
// change the current screen. Its widgets come from the orientation layout of the moment
// (PopUpsScreenOrientationHandler), applied at the start of every popup operation.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"
#include "platform/tween/Tween.h"
#include "ui/PopupScreenVariables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class PopUpsScreenOrientationHandler;

enum class PopUpType : int32_t { None, PopUp, Reward, MiniLoader, Loader, DailyReward, GamePause };

class PopupScreenHandler : public Engine::Component, public PopupScreenVariables {
public:
    // The daily reward popup's root, under the name the popup layer has always used.
    Engine::Ref<Engine::GameObject>& dailyCliamGo = dailyClaimGo;
    Engine::Ref<PopUpsScreenOrientationHandler> orientationHandler;
    Engine::Tween inAndOutAnim, rewardInOutAnim, dailyRewardInOutAnim, miniLoaderSlider, loaderSlider;
    std::function<void()> onBackAction;

    void ShowPopup(const std::string& _contentTxt, const std::string& _btnTxt, int _currencyType,
                   const std::string& _titleTxt, bool needBackBtn, std::function<void()> _onComplete,
                   std::function<void()> _onClose);
    void ShowRewardPopup(const Engine::UI::Sprite* _rewardIcon, std::optional<Engine::Color> _glowColor,
                         const std::string& _titleTxt, const std::string& _infoTxt, const std::string& _claimBtnTxt,
                         const std::string& carName, std::function<void()> _onComplete);
    void OpenDailyReward(int _rewardAmount, std::function<void()> _onComplete);
    void ShowPausePopup();
    void ShowMiniLoadingScreen(bool show);
    void ShowLoadingScreen(bool show);
    // Puts every popup into its hidden starting pose; `setOrientation` applies the layout first.
    void ResetAllPopups(bool setOrientation);
    bool IsAnyPopupActive() const;
    void OnDeviceBack();

    bool isLoadingScreenActive() const;
    // The mini loader is up, or asked for and waiting for the loading screen or the launch
    // scene to go.
    bool isMiniLoaderActive() const;
    // How often the popups were reset, and with which argument the last time.
    uint32_t resetCount() const { return resetCount_; }
    bool lastResetSetOrientation() const { return lastResetSetOrientation_; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    void ApplyOrientation();
    void SetActiveScreen(PopUpType type);
    void KillAnimations();
    // Rebinds a button to this showing's reaction, dropping the previous showing's.
    void BindButton(Engine::UI::Button* button, Engine::EventSubscription& slot, std::function<void()> onPress);
    void NoticeInAnimation();
    void NoticeOutAnimation(std::function<void()> then);
    void RewardInAnimation();
    void RewardOutAnimation(std::function<void()> then);
    void PauseInAnimation();
    void PauseOutAnimation(std::function<void()> then);
    void DailyOutAnimation(std::function<void()> then);
    Engine::Sequence MiniLoaderWhenClear();
    bool MiniLoaderMayShow() const;
    void StartMiniLoader();
    static void PlaySwoosh();
    static Engine::Tween Spin(Engine::UI::RectTransform& rt, float turn);

    Engine::EventSubscription buyBinding_ = 0, backBinding_ = 0, claimBinding_ = 0, dailyBinding_ = 0;
    Engine::EventSubscription restartBinding_ = 0, resumeBinding_ = 0, settingsBinding_ = 0;
    Engine::SequenceHandle pendingMiniLoader_;
    float pauseTimeScale_ = 1.0f, pauseVolume_ = 1.0f;
    uint32_t resetCount_ = 0;
    bool lastResetSetOrientation_ = false;
};
