/*
 * Runs the modal layer: notice, reward, daily reward, pause and mini loader, of which one is up at
 * a time, and the full loading screen, which is switched separately. A showing first applies the
 * orientation, which replaces the inherited widget record, then activates its popup, plays the
 * opening animation and binds the buttons. A press plays the closing animation, whose final
 * callback hides and resets the popup and hands control on. Widgets may be missing, so
 * null-checked helpers set them and empty waits take the place of their animation steps.
 */
#include "ui/PopupScreenHandler.h"

#include "audio/SoundManager.h"
#include "core/GameplayManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UITweens.h"
#include "ui/CurrencyText.h"
#include "ui/GameHUDHandler.h"
#include "ui/PopUpsScreenOrientationHandler.h"
#include "ui/UIManager.h"
#include "ui/localization/LocalizationManager.h"

namespace UT = Engine::UI::Tweens;
using Engine::Tweens::CreateSequence;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::GameStatus;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::UIManager;

namespace {
constexpr float kStep = 0.25f;
constexpr float kSpinSeconds = 2.5f;
constexpr const char* kLauncherScene = "LauncherScene";

void SetX(Engine::UI::RectTransform* rt, float x) {
    if (rt) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}
// Only the width changes, so a panel folds and unfolds sideways and keeps the vertical scale it
// already has.
void SetScaleX(Engine::UI::RectTransform* rt, float x) {
    if (rt) rt->SetScale({x, rt->scale().y});
}
void SetScale(Engine::UI::RectTransform* rt, float s) {
    if (rt) rt->SetScale({s, s});
}
void SetAlpha(Engine::UI::Graphic* g, float a) {
    if (g) g->SetAlpha(a);
}
void SetRotation(Engine::UI::RectTransform* rt) {
    if (rt) rt->SetRotation(0.0f);
}
void SetActive(Engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
// An empty reference counts as closed, so a layout without the object doesn't hold up the checks
// built on this.
bool Active(const Engine::Ref<Engine::GameObject>& go) {
    return go && go->activeSelf();
}
LocalizationManager* Loc() {
    return LocalizationManager::instance;
}
// Without a localization manager the label shows the key itself, so a text passed in still
// appears.
void Localize(Engine::UI::Text* label, const std::string& key) {
    if (!label) return;
    if (LocalizationManager* loc = Loc()) loc->SetLocalizedText(label, key);
    else label->SetText(key);
}
// Runs a showing's callback once, however often its closing animation was restarted.
std::function<void()> Once(std::function<void()> callback) {
    // Copying a std::function copies its target, and both the button handler and the closing
    // sequence hold copies. The shared pointer makes them all see the same pending callback.
    auto pending = std::make_shared<std::function<void()>>(std::move(callback));
    return [pending] {
        if (!*pending) return;
        // The callback is taken out before it runs, so a call that comes back in from inside it
        // finds nothing pending.
        auto run = std::move(*pending);
        *pending = nullptr;
        run();
    };
}
// A tween, or (when a part of the layout is missing) an empty interval of the same length.
template <class Make>
Engine::Tween Part(bool present, float duration, Make make) {
    // make is called only when the part exists, so its lambda may dereference the widget, and it
    // is called at once, so it may capture locals by reference. The empty wait keeps later steps
    // on time: a notice without its panel still takes 0.5 s to open.
    if (present) return make();
    return Engine::Tweens::DelayedCall(duration, [] {});
}
}  // namespace

// ---- selection and reset ---------------------------------------------------------------------

void PopupScreenHandler::ApplyOrientation() {
    // Looked up on first use and kept. Showings call this method before they touch a widget field,
    // because it can swap the fields to the other layout.
    if (!orientationHandler)
        orientationHandler = Engine::Ref<PopUpsScreenOrientationHandler>(GetComponent<PopUpsScreenOrientationHandler>());
    if (PopUpsScreenOrientationHandler* o = orientationHandler.Get()) o->SetOrientation();
}

void PopupScreenHandler::SetActiveScreen(PopUpType type) {
    // The one popup that matches goes on and the others go off. The loading screen isn't among
    // them and keeps its state whichever type is chosen.
    SetActive(noticePopup.Get(), type == PopUpType::PopUp);
    SetActive(rewardPopup.Get(), type == PopUpType::Reward);
    SetActive(pauseGO.Get(), type == PopUpType::GamePause);
    SetActive(miniLoadingScreenGO.Get(), type == PopUpType::MiniLoader);
    SetActive(dailyClaimGo.Get(), type == PopUpType::DailyReward);
    // Closing everything also puts the widgets back in their closed pose. The notice and the pause
    // don't set a starting pose themselves, so without this they would open from wherever the last
    // animation ended.
    if (type == PopUpType::None) ResetAllPopups(false);
}

// Puts the widgets in their closed pose: backgrounds transparent, panels at zero width, edges out
// at xOutPos. It neither hides the popups nor stops the notice, reward and pause tweens, and one
// still running would overwrite these values; the closing sequences therefore call it from their
// final callback.
void PopupScreenHandler::ResetAllPopups(bool setOrientation) {
    ++resetCount_;
    lastResetSetOrientation_ = setOrientation;
    if (setOrientation) ApplyOrientation();
    if (Engine::UI::Image* bg = bgImg.Get()) {
        bg->SetEnabled(false);
        bg->SetAlpha(0);
    }
    SetX(leftBorderRect.Get(), xOutPos);
    SetX(rightBorderRect.Get(), -xOutPos);
    SetScaleX(popupRect.Get(), 0);

    SetAlpha(bgRewardImg.Get(), 0);
    SetX(leftrewardPanelRect.Get(), xOutPos);
    SetX(rightrewardPanelRect.Get(), -xOutPos);
    SetScaleX(rewardPanelRect.Get(), 0);
    SetAlpha(rewardGlow.Get(), 0);
    SetScale(rewardIcon ? &rewardIcon->rectTransform() : nullptr, 0);
    SetAlpha(rewardTitleTxt.Get(), 0);
    SetAlpha(rewardInfoTxt.Get(), 0);
    SetScale(rewardClaimBtnRect.Get(), 0);

    if (Engine::UI::Image* bg = pauseBg.Get()) {
        bg->SetEnabled(false);
        bg->SetAlpha(0);
    }
    SetX(leftPausePanelRect.Get(), xOutPos);
    SetX(rightPausePanelRect.Get(), -xOutPos);
    SetScaleX(pausePanelRect.Get(), 0);

    SetRotation(sliderRect.Get());
    SetRotation(innerSliderRect.Get());
    SetRotation(outerSliderRect.Get());
    // The scene switch stops every animation before the load; a loading screen still up in
    // the new scene goes on turning until the camera takes it down.
    if (setOrientation && Active(loadingScreenGO)) ShowLoadingScreen(true);
}

bool PopupScreenHandler::IsAnyPopupActive() const {
    // The loading screen counts as a popup here, although SetActiveScreen leaves it alone.
    return Active(noticePopup) || Active(rewardPopup) || Active(pauseGO) || Active(miniLoadingScreenGO) ||
           Active(loadingScreenGO);
}

bool PopupScreenHandler::isLoadingScreenActive() const {
    return Active(loadingScreenGO);
}

void PopupScreenHandler::OnDeviceBack() {
    // The action is good for one press. It is cleared before it runs, so it can register a
    // follow-up without that being wiped afterwards.
    if (onBackAction) {
        auto run = std::move(onBackAction);
        onBackAction = nullptr;
        run();
    }
}

// The closing animations capture this component in their callbacks, so they must not outlive it;
// disabling and destroying both come through here.
void PopupScreenHandler::KillAnimations() {
    for (Engine::Tween* t : {&inAndOutAnim, &rewardInOutAnim, &dailyRewardInOutAnim, &miniLoaderSlider, &loaderSlider})
        if (*t) t->Kill();
}

void PopupScreenHandler::OnDisable() {
    KillAnimations();
}

void PopupScreenHandler::OnDestroy() {
    KillAnimations();
}

void PopupScreenHandler::PlaySwoosh() {
    using TorvaneArcadeRacing::Singletons::SoundManager;
    using TorvaneArcadeRacing::Singletons::UISoundType;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayUISound(UISoundType::Swoosh);
}

void PopupScreenHandler::BindButton(Engine::UI::Button* button, Engine::EventSubscription& slot,
                                    std::function<void()> onPress) {
    if (!button) return;
    // Dropping the slot's earlier handler first keeps showings on the same button from stacking
    // up. Otherwise one press would run the callbacks of earlier showings as well.
    button->onClick.Unsubscribe(slot);
    slot = button->onClick.Subscribe(this, std::move(onPress));
}

// ---- notice ----------------------------------------------------------------------------------

void PopupScreenHandler::ShowPopup(const std::string& _contentTxt, const std::string& _btnTxt, int,
                                   const std::string& _titleTxt, bool needBackBtn,
                                   std::function<void()> _onComplete, std::function<void()> _onClose) {
    // This has to come first: the animation, the texts and the bindings below work on whatever
    // widgets the record holds at that moment.
    ApplyOrientation();
    SetActiveScreen(PopUpType::PopUp);
    NoticeInAnimation();
    Localize(titleTxt.Get(), _titleTxt);
    Localize(contentTxt.Get(), _contentTxt);
    if (CurrencyText* confirm = confirmTxt.Get()) Localize(confirm->Label(), _btnTxt);
    auto confirmed = Once(std::move(_onComplete));
    BindButton(buyBtn.Get(), buyBinding_, [this, confirmed] {
        NoticeOutAnimation([this, confirmed] {
            // The popup is down and reset before the caller's code runs, so the callback can open
            // another popup without having it hidden again.
            SetActiveScreen(PopUpType::None);
            ResetAllPopups(false);
            confirmed();
        });
    });
    if (Engine::UI::Button* back = backBtn.Get()) {
        back->gameObject().SetActive(needBackBtn);
        if (needBackBtn) {
            auto closed = Once(std::move(_onClose));
            BindButton(back, backBinding_, [this, closed] {
                NoticeOutAnimation([this, closed] {
                    ResetAllPopups(false);
                    SetActiveScreen(PopUpType::None);
                    closed();
                });
            });
        } else {
            // Hiding the button doesn't remove its subscription, so the handler of an earlier
            // notice is dropped and the slot set back to 0.
            back->onClick.Unsubscribe(backBinding_);
            backBinding_ = 0;
        }
    }
}

// Opens in two steps: the background fades to 0.8 while the edges slide to xInPos on either side,
// -440 and 440 with the layout's default, then the panel unfolds between them. It starts from the
// current values and so relies on the reset made when the last popup closed.
void PopupScreenHandler::NoticeInAnimation() {
    if (inAndOutAnim) inAndOutAnim.Kill();
    PlaySwoosh();
    Engine::UI::Image* bg = bgImg.Get();
    if (bg) bg->SetEnabled(true);
    auto seq = CreateSequence();
    seq.Append(Part(bg, kStep, [&] { return UT::Fade(*bg, 0.8f, kStep); }));
    if (leftBorderRect) seq.Join(UT::AnchorPosX(*leftBorderRect, -xInPos, kStep));
    if (rightBorderRect) seq.Join(UT::AnchorPosX(*rightBorderRect, xInPos, kStep));
    seq.Append(Part(bool(popupRect), kStep, [&] { return UT::ScaleX(*popupRect, 1.0f, kStep); }));
    // Unscaled time lets the notice open while the game's time scale is 0, as it is during a
    // pause.
    seq.SetUnscaled(true).SetTarget(this);
    inAndOutAnim = seq;
}

// Folds the panel while the edges move out to -xOutPos and xOutPos, then fades the background. The
// passed callback runs last, once nothing of the notice is visible.
void PopupScreenHandler::NoticeOutAnimation(std::function<void()> then) {
    if (inAndOutAnim) inAndOutAnim.Kill();
    PlaySwoosh();
    Engine::UI::Image* bg = bgImg.Get();
    auto seq = CreateSequence();
    seq.Append(Part(bool(popupRect), kStep, [&] { return UT::ScaleX(*popupRect, 0.0f, kStep); }));
    if (leftBorderRect) seq.Join(UT::AnchorPosX(*leftBorderRect, -xOutPos, kStep));
    if (rightBorderRect) seq.Join(UT::AnchorPosX(*rightBorderRect, xOutPos, kStep));
    seq.Append(Part(bg, kStep, [&] { return UT::Fade(*bg, 0.0f, kStep); }));
    // An orientation change during the animation can put the other layout's image in bgImg, so the
    // callback keeps a reference to the image that was faded.
    Engine::Ref<Engine::UI::Image> bgRef = bgImg;
    seq.AppendCallback([bgRef, then = std::move(then)] {
        if (Engine::UI::Image* b = bgRef.Get()) b->SetEnabled(false);
        if (then) then();
    });
    seq.SetUnscaled(true).SetTarget(this);
    inAndOutAnim = seq;
}

// ---- reward ----------------------------------------------------------------------------------

void PopupScreenHandler::ShowRewardPopup(const Engine::UI::Sprite* _rewardIcon, std::optional<Engine::Color> _glowColor,
                                         const std::string& _titleTxt, const std::string& _infoTxt,
                                         const std::string& _claimBtnTxt, const std::string& carName,
                                         std::function<void()> _onComplete) {
    ApplyOrientation();
    // Only red, green and blue are taken from the colour; the alpha belongs to the fades in the
    // animations. No colour means white.
    if (Engine::UI::Image* glow = rewardGlow.Get()) {
        const Engine::Color c = _glowColor.value_or(Engine::Color(1, 1, 1, 1));
        glow->color = Engine::Color(c.r, c.g, c.b, glow->color.a);
    }
    SetActiveScreen(PopUpType::Reward);
    if (rewardTitleTxt) rewardTitleTxt->SetText(_titleTxt);
    if (rewardInfoTxt) rewardInfoTxt->SetText(_infoTxt);
    if (rewardClaimBtnTxt) rewardClaimBtnTxt->SetText(_claimBtnTxt);
    if (Engine::UI::Image* icon = rewardIcon.Get()) icon->sprite = _rewardIcon;
    Localize(rewardTitleTxt.Get(), _titleTxt);
    Localize(rewardClaimBtnTxt.Get(), _claimBtnTxt);
    // Only this message takes the car's name as an argument; with other keys carName goes unused.
    // Without a localization manager the key is shown and the name left out.
    if (LocalizationManager* loc = Loc(); loc && _infoTxt == "car.available.msg")
        loc->SetLocalizedTextWithString(rewardInfoTxt.Get(), _infoTxt, carName);
    else
        Localize(rewardInfoTxt.Get(), _infoTxt);
    RewardInAnimation();
    auto claimed = Once(std::move(_onComplete));
    BindButton(rewardClaimBtn.Get(), claimBinding_, [this, claimed] {
        RewardOutAnimation([this, claimed] {
            SetActiveScreen(PopUpType::None);
            claimed();
        });
    });
}

// Sets the closed pose itself, unlike the notice, so it also opens properly when no reset came
// before it. The steps then run in order: background, edges, panel, glow, icon, both texts, claim
// button.
void PopupScreenHandler::RewardInAnimation() {
    if (rewardInOutAnim) rewardInOutAnim.Kill();
    PlaySwoosh();
    Engine::UI::Image* bg = bgRewardImg.Get();
    Engine::UI::RectTransform* icon = rewardIcon ? &rewardIcon->rectTransform() : nullptr;
    if (bg) {
        bg->SetEnabled(true);
        bg->SetAlpha(0);
    }
    SetScaleX(rewardPanelRect.Get(), 0);
    SetX(leftrewardPanelRect.Get(), -xOutPos);
    SetX(rightrewardPanelRect.Get(), xOutPos);
    SetAlpha(rewardGlow.Get(), 0);
    SetScale(icon, 0);
    SetAlpha(rewardTitleTxt.Get(), 0);
    SetAlpha(rewardInfoTxt.Get(), 0);
    SetScale(rewardClaimBtnRect.Get(), 0);
    auto seq = CreateSequence();
    seq.Append(Part(bg, kStep, [&] { return UT::Fade(*bg, 0.95f, kStep); }));
    seq.Append(Part(bool(leftrewardPanelRect), kStep, [&] { return UT::AnchorPosX(*leftrewardPanelRect, -xInPos, kStep); }));
    if (rightrewardPanelRect) seq.Join(UT::AnchorPosX(*rightrewardPanelRect, xInPos, kStep));
    seq.Append(Part(bool(rewardPanelRect), kStep, [&] { return UT::ScaleX(*rewardPanelRect, 1.0f, kStep); }));
    seq.Append(Part(bool(rewardGlow), kStep, [&] { return UT::Fade(*rewardGlow, 0.5f, kStep); }));
    seq.Append(Part(icon, kStep, [&] { return Engine::Tweens::Scale(icon->transform(), 1.0f, kStep); }));
    seq.Append(Part(bool(rewardTitleTxt), kStep, [&] { return UT::Fade(*rewardTitleTxt, 1.0f, kStep); }));
    if (rewardInfoTxt) seq.Join(UT::Fade(*rewardInfoTxt, 1.0f, kStep));
    seq.Append(Part(bool(rewardClaimBtnRect), kStep, [&] {
        return Engine::Tweens::Scale(rewardClaimBtnRect->transform(), 1.0f, kStep).SetEase(Engine::Ease::OutBack);
    }));
    seq.SetTarget(this);
    rewardInOutAnim = seq;
}

void PopupScreenHandler::RewardOutAnimation(std::function<void()> then) {
    if (rewardInOutAnim) rewardInOutAnim.Kill();
    PlaySwoosh();
    Engine::UI::Image* bg = bgRewardImg.Get();
    Engine::UI::RectTransform* icon = rewardIcon ? &rewardIcon->rectTransform() : nullptr;
    // The press can come before the opening has finished, for instance while the claim button is
    // still growing in the last step. Everything therefore jumps to the open pose first, so the
    // closing starts from the same values each time.
    SetAlpha(bg, 0.95f);
    SetScaleX(rewardPanelRect.Get(), 1);
    SetX(leftrewardPanelRect.Get(), -xInPos);
    SetX(rightrewardPanelRect.Get(), xInPos);
    SetAlpha(rewardGlow.Get(), 0.5f);
    SetScale(icon, 1);
    SetAlpha(rewardTitleTxt.Get(), 1);
    SetAlpha(rewardInfoTxt.Get(), 1);
    SetScale(rewardClaimBtnRect.Get(), 1);
    auto seq = CreateSequence();
    // The steps run from the button back to the background, with the texts fading alongside the
    // glow, which makes this one step shorter than the opening.
    seq.Append(Part(bool(rewardClaimBtnRect), kStep,
                    [&] { return Engine::Tweens::Scale(rewardClaimBtnRect->transform(), 0.0f, kStep); }));
    seq.Append(Part(icon, kStep, [&] { return Engine::Tweens::Scale(icon->transform(), 0.0f, kStep); }));
    seq.Append(Part(bool(rewardGlow), kStep, [&] { return UT::Fade(*rewardGlow, 0.0f, kStep); }));
    if (rewardTitleTxt) seq.Join(UT::Fade(*rewardTitleTxt, 0.0f, kStep));
    if (rewardInfoTxt) seq.Join(UT::Fade(*rewardInfoTxt, 0.0f, kStep));
    seq.Append(Part(bool(rewardPanelRect), kStep, [&] { return UT::ScaleX(*rewardPanelRect, 0.0f, kStep); }));
    seq.Append(Part(bool(leftrewardPanelRect), kStep, [&] { return UT::AnchorPosX(*leftrewardPanelRect, -xOutPos, kStep); }));
    if (rightrewardPanelRect) seq.Join(UT::AnchorPosX(*rightrewardPanelRect, xOutPos, kStep));
    seq.Append(Part(bg, kStep, [&] { return UT::Fade(*bg, 0.0f, kStep); }));
    Engine::Ref<Engine::UI::Image> bgRef = bgRewardImg;
    seq.AppendCallback([bgRef, then = std::move(then)] {
        if (Engine::UI::Image* b = bgRef.Get()) b->SetEnabled(false);
        if (then) then();
    });
    seq.SetTarget(this);
    rewardInOutAnim = seq;
}

// ---- daily reward ----------------------------------------------------------------------------

void PopupScreenHandler::OpenDailyReward(int _rewardAmount, std::function<void()> _onComplete) {
    ApplyOrientation();
    SetActiveScreen(PopUpType::DailyReward);
    if (dailyRewardInOutAnim) dailyRewardInOutAnim.Kill();
    PlaySwoosh();
    if (Engine::UI::RectTransform* holder = rewardHolderRect.Get()) {
        SetScale(holder, 0);
        // Only the holder is animated: it grows from 0 to full size, and OutBack takes it slightly
        // past 1 before it settles.
        dailyRewardInOutAnim =
            Engine::Tweens::Scale(holder->transform(), 1.0f, kStep).SetEase(Engine::Ease::OutBack).SetTarget(this);
    }
    // The amount goes into the localized message as text; without a localization manager the label
    // shows the bare number, so 50 appears as "50".
    if (LocalizationManager* loc = Loc())
        loc->SetLocalizedTextWithString(dailyRewardText.Get(), "reward.diamond", std::to_string(_rewardAmount));
    else if (dailyRewardText)
        dailyRewardText->SetText(std::to_string(_rewardAmount));
    auto claimed = Once(std::move(_onComplete));
    BindButton(claimBtn.Get(), dailyBinding_, [this, claimed] {
        DailyOutAnimation([this, claimed] {
            SetActiveScreen(PopUpType::None);
            claimed();
        });
    });
}

void PopupScreenHandler::DailyOutAnimation(std::function<void()> then) {
    if (dailyRewardInOutAnim) dailyRewardInOutAnim.Kill();
    PlaySwoosh();
    Engine::UI::RectTransform* holder = rewardHolderRect.Get();
    // With nothing to animate the callback runs straight away, so a layout without the holder
    // still closes the popup and reports the claim.
    if (!holder) {
        if (then) then();
        return;
    }
    SetScale(holder, 1);
    dailyRewardInOutAnim = Engine::Tweens::Scale(holder->transform(), 0.0f, kStep)
                               .SetTarget(this)
                               .OnComplete([then = std::move(then)] {
                                   if (then) then();
                               });
}

// ---- pause -----------------------------------------------------------------------------------

void PopupScreenHandler::ShowPausePopup() {
    // A second call while the pause is up would find the time scale at 0 and replace the saved
    // values with the defaults below, losing the real ones. The pause doesn't open over either
    // loader.
    if (Active(pauseGO) || Active(loadingScreenGO) || Active(miniLoadingScreenGO)) return;
    // These defaults are what Resume sets when time was already stopped on entry, since nothing is
    // saved or muted in that case.
    pauseVolume_ = 1.0f;
    pauseTimeScale_ = 1.0f;
    // At time scale 0.5 and volume 0.7 both are saved and then set to 0. Resume later brings back
    // 0.5 and 0.7, Restart 1 and 0.7.
    if (Engine::Time::timeScale() != 0.0f) {
        pauseTimeScale_ = Engine::Time::timeScale();
        Engine::Time::SetTimeScale(0.0f);
        if (UIManager* ui = UIManager::Instance()) ui->HideScreen(nullptr, {});
        pauseVolume_ = Engine::AudioListener::volume;
        Engine::AudioListener::volume = 0.0f;
    }
    GameplayManager::gameStatus = GameStatus::GamePause;
    ApplyOrientation();
    SetActiveScreen(PopUpType::GamePause);
    PauseInAnimation();
    // The button handlers copy these locals, so they restore the values of the showing they were
    // bound in.
    const float timeScale = pauseTimeScale_, volume = pauseVolume_;
    // The HUD's restart is called only while a race is on; the clock, status and volume are set in
    // either case. Time goes back to normal speed whatever the scale was before the pause.
    BindButton(RestartButton.Get(), restartBinding_, [this, volume] {
        PauseOutAnimation([this, volume] {
            if (GameplayManager::raceStatus == RaceStatus::Race)
                if (UIManager* ui = UIManager::Instance())
                    if (GameHUDHandler* hud = ui->gameHUDHandler.Get()) hud->OnClickRestart();
            Engine::Time::SetTimeScale(1.0f);
            GameplayManager::gameStatus = GameStatus::Ingame;
            Engine::AudioListener::volume = volume;
            SetActiveScreen(PopUpType::None);
            ResetAllPopups(false);
        });
    });
    // The popup is taken down and the HUD shown while time still stands; only then do the clock,
    // the game status and the volume come back.
    BindButton(ResumeButton.Get(), resumeBinding_, [this, timeScale, volume] {
        PauseOutAnimation([this, timeScale, volume] {
            SetActiveScreen(PopUpType::None);
            ResetAllPopups(false);
            if (UIManager* ui = UIManager::Instance()) {
                ui->currentScreen = ScreenName::HUD;
                ui->ShowScreen(ScreenName::HUD, nullptr, {});
            }
            Engine::Time::SetTimeScale(timeScale);
            GameplayManager::gameStatus = GameStatus::Ingame;
            Engine::AudioListener::volume = volume;
        });
    });
    // The back key (Escape) backs out of the pause as Resume does.
    onBackAction = [this] {
        // The action stays registered when the pause is closed with a button, so it checks that
        // the popup is still up. Going through Click gives the key the same closing path as the
        // button.
        if (pauseGO && pauseGO->activeSelf() && ResumeButton) ResumeButton->Click();
    };
    // Going to the settings closes the popup but doesn't end the pause: time scale, volume and
    // game status are not restored here.
    BindButton(SettingsButton.Get(), settingsBinding_, [this] {
        PauseOutAnimation([this] {
            SetActiveScreen(PopUpType::None);
            ResetAllPopups(false);
            if (UIManager* ui = UIManager::Instance()) {
                ui->hasActiveScreen = false;
                ui->ShowScreen(ScreenName::Settings, nullptr, {});
            }
        });
    });
}

// Moves like the notice, but the edges stop 55 further out: with xInPos at 440 they end at -495
// and 495.
void PopupScreenHandler::PauseInAnimation() {
    if (inAndOutAnim) inAndOutAnim.Kill();
    PlaySwoosh();
    Engine::UI::Image* bg = pauseBg.Get();
    if (bg) bg->SetEnabled(true);
    auto seq = CreateSequence();
    seq.Append(Part(bg, kStep, [&] { return UT::Fade(*bg, 0.8f, kStep); }));
    if (leftPausePanelRect) seq.Join(UT::AnchorPosX(*leftPausePanelRect, -55.0f - xInPos, kStep));
    if (rightPausePanelRect) seq.Join(UT::AnchorPosX(*rightPausePanelRect, xInPos + 55.0f, kStep));
    seq.Append(Part(bool(pausePanelRect), kStep, [&] { return UT::ScaleX(*pausePanelRect, 1.0f, kStep); }));
    // ShowPausePopup has already stopped time, so on scaled time this sequence would not advance
    // and the popup would stay folded.
    seq.SetUnscaled(true).SetTarget(this);
    inAndOutAnim = seq;
}

void PopupScreenHandler::PauseOutAnimation(std::function<void()> then) {
    if (inAndOutAnim) inAndOutAnim.Kill();
    PlaySwoosh();
    Engine::UI::Image* bg = pauseBg.Get();
    auto seq = CreateSequence();
    seq.Append(Part(bool(pausePanelRect), kStep, [&] { return UT::ScaleX(*pausePanelRect, 0.0f, kStep); }));
    if (leftPausePanelRect) seq.Join(UT::AnchorPosX(*leftPausePanelRect, -xOutPos, kStep));
    if (rightPausePanelRect) seq.Join(UT::AnchorPosX(*rightPausePanelRect, xOutPos, kStep));
    seq.Append(Part(bg, kStep, [&] { return UT::Fade(*bg, 0.0f, kStep); }));
    Engine::Ref<Engine::UI::Image> bgRef = pauseBg;
    seq.AppendCallback([bgRef, then = std::move(then)] {
        if (Engine::UI::Image* b = bgRef.Get()) b->SetEnabled(false);
        if (then) then();
    });
    // The callbacks that start the clock again sit at the end of this sequence. On scaled time
    // they would wait for a clock that only they can restart.
    seq.SetUnscaled(true).SetTarget(this);
    inAndOutAnim = seq;
}

// ---- loaders ---------------------------------------------------------------------------------

Engine::Tween PopupScreenHandler::Spin(Engine::UI::RectTransform& rt, float turn) {
    rt.SetRotation(0.0f);
    // Each repetition adds another turn, so the spinner keeps going round the same way.
    auto base = std::make_shared<float>(0.0f);
    Engine::UI::RectTransform* p = &rt;
    // With a turn of 180 the first run goes from 0 to 180 and the second from 180 to 360, where
    // the base wraps to 0, so a full circle takes 5 s. Linear easing keeps the speed even from one
    // run to the next. The rectangle is the tween's target, so the tween can be stopped without a
    // stored handle.
    return Engine::Tweens::FromTo(0.0f, turn, kSpinSeconds, [p, base](float v) { p->SetRotation(*base + v); })
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1)
        .SetTarget(&rt)
        .OnStepComplete([base, turn] { *base = std::fmod(*base + turn, 360.0f); });
}

// The mini loader gives way to the full loading screen and stays out of the launcher scene.
bool PopupScreenHandler::MiniLoaderMayShow() const {
    return !Active(loadingScreenGO) && Engine::SceneManager::GetActiveScene().name() != kLauncherScene;
}

void PopupScreenHandler::StartMiniLoader() {
    // Activating the mini loader closes whichever other popup was open.
    SetActiveScreen(PopUpType::MiniLoader);
    if (Engine::UI::RectTransform* spinner = sliderRect.Get()) miniLoaderSlider = Spin(*spinner, 180.0f);
}

Engine::Sequence PopupScreenHandler::MiniLoaderWhenClear() {
    auto clear = Engine::WaitUntil([this] { return MiniLoaderMayShow(); });
    co_await clear;
    // The wait is over, so its handle is cleared first; from here on isMiniLoaderActive goes by
    // the popup object.
    pendingMiniLoader_ = {};
    StartMiniLoader();
}

// A loader that has been requested but is still waiting counts as active, so callers see it from
// the request on.
bool PopupScreenHandler::isMiniLoaderActive() const {
    return Active(miniLoadingScreenGO) || pendingMiniLoader_.IsRunning();
}

void PopupScreenHandler::ShowMiniLoadingScreen(bool show) {
    ApplyOrientation();
    // Any call ends an earlier wait. A hide has to stop a loader that hasn't appeared yet, and a
    // second show must not leave two waits running.
    if (pendingMiniLoader_) {
        StopSequence(pendingMiniLoader_);
        pendingMiniLoader_ = {};
    }
    if (show) {
        if (MiniLoaderMayShow()) StartMiniLoader();
        else pendingMiniLoader_ = RunAsync(MiniLoaderWhenClear());
        return;
    }
    if (miniLoaderSlider) miniLoaderSlider.Kill();
    // Hiding goes through None, so it also closes any other popup that SetActiveScreen handles and
    // resets the widgets.
    SetActiveScreen(PopUpType::None);
}

void PopupScreenHandler::ShowLoadingScreen(bool show) {
    // The old spinners are stopped before the orientation is applied, because afterwards the
    // fields may refer to the other layout's widgets. The outer spinner's tween isn't stored, so
    // it can only be reached through its rectangle.
    if (loaderSlider) loaderSlider.Kill();
    if (innerSliderRect) Engine::Tweens::Kill(innerSliderRect.Get());
    if (outerSliderRect) Engine::Tweens::Kill(outerSliderRect.Get());
    ApplyOrientation();
    if (!show) {
        SetActive(loadingScreenGO.Get(), false);
        return;
    }
    SetActive(loadingScreenGO.Get(), true);
    // The two rings turn at the same speed in opposite directions. Only the inner tween is kept in
    // a field.
    if (innerSliderRect) loaderSlider = Spin(*innerSliderRect, -180.0f);
    if (outerSliderRect) Spin(*outerSliderRect, 180.0f);
}
