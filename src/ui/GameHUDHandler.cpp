/*
 * Drives the race HUD from GameplayManager and TrackManager state. OnEnable sets the layout,
 * subscribes to the end of a boost and seeds the nitro count; ShowScreen then slides the panels in
 * and starts a refresh loop that HideScreen stops after the slide out. Slow-changing readouts are
 * written by that loop, while the streak overlay updates every frame. Nitro runs as a cycle: a
 * press spends a boost and locks the button, and the stop event unlocks it if any are left.
 */
#include "ui/GameHUDHandler.h"

#include "core/Analytics.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/TrackManager.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/math/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UITweens.h"
#include "ui/GameHUDOrientationHandler.h"
#include "ui/PopupScreenHandler.h"
#include "ui/UIManager.h"
#include "ui/localization/LocalizationManager.h"

#include <algorithm>
#include <cmath>

using TorvaneArcadeRacing::Singletons::GameDataManager;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::GameStatus;
using TorvaneArcadeRacing::Singletons::OrientationType;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::TrackManager;
using TorvaneArcadeRacing::Singletons::UIManager;
namespace UT = Engine::UI::Tweens;

namespace {
constexpr float kSlideSeconds = 1.0f;
constexpr float kRefreshSeconds = 0.1f;
// Shorter than the refresh interval, so a fill step can finish before the next one replaces it.
constexpr float kFillSeconds = 0.05f;
// Equal to the refresh interval, so a knob glides from one sample to the next without resting in
// between.
constexpr float kKnobSeconds = 0.1f;
constexpr float kNeedleRate = 10.0f;
constexpr float kTopSpeedKmh = 300.0f;

bool French() {
    // Without a localization manager, the text system's own language decides.
    if (LocalizationManager::instance) return LocalizationManager::IsFrenchSelected();
    return Engine::UI::Text::language() == "fr";
}
}  // namespace

// ---- lifecycle -------------------------------------------------------------------------------

void GameHUDHandler::OnEnable() {
    if (!orientationHandler) orientationHandler = Engine::Ref<GameHUDOrientationHandler>(GetComponent<GameHUDOrientationHandler>());
    if (GameHUDOrientationHandler* o = orientationHandler.Get()) o->SetOrientation();
    if (GameplayManager* gm = GameplayManager::Instance())
        stopNitroSubscription_ = gm->playerStoppedNitro.Subscribe([this] { OnStopNitro(); });
    // Seeds once only, so enabling the HUD again does not refund spent boosts: with 3 in stock and
    // 1 used, it still shows 2.
    if (firstActivation_) {
        firstActivation_ = false;
        if (GameDataManager* data = GameDataManager::Instance()) nitroLeft = data->gameConsumablesData.nitro;
        RefreshNitroButton();
    }
}

void GameHUDHandler::OnDisable() {
    if (GameplayManager* gm = GameplayManager::Instance()) gm->playerStoppedNitro.Unsubscribe(stopNitroSubscription_);
    stopNitroSubscription_ = 0;
    KillAnimations();
    refresh_ = {};
}

void GameHUDHandler::KillAnimations() {
    for (Engine::Tween* t : {&inOutAnim_, &fillAnim_})
        if (*t) t->Kill();
    // Knob tweens are not kept in handles, so they are killed through their target.
    for (const auto& knob : botProgressKnob)
        if (knob) Engine::Tweens::Kill(knob.Get());
}

// ---- entry and exit --------------------------------------------------------------------------

void GameHUDHandler::ShowScreen(std::function<void()> onComplete) {
    // Stops a slide still under way, so that entry and exit do not pull the same panels in
    // opposite directions.
    KillAnimations();
    auto seq = Engine::Tweens::CreateSequence();
    if (Image* v = vignetteImg.Get()) seq.Join(UT::Fade(*v, vignetteFadeValue, kSlideSeconds));
    if (Rect* p = panelHUD.Get()) seq.Join(UT::AnchorPosY(*p, inPos, kSlideSeconds).SetEase(Engine::Ease::OutCubic));
    if (Rect* n = panelNitro.Get()) seq.Join(UT::AnchorPosX(*n, inPosNitro, kSlideSeconds).SetEase(Engine::Ease::OutCubic));
    // The slides are joined and run side by side; the callback is appended, so it fires after the
    // longest of them, about one second in.
    seq.AppendCallback([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
    // Unscaled time lets the slide finish even when the game's time scale is zero.
    seq.SetUnscaled(true).SetTarget(this);
    inOutAnim_ = seq;

    WriteLevelText();
    RefreshNitroButton();
    // Showing the screen twice would otherwise leave two refresh loops running.
    if (refresh_) StopSequence(refresh_);
    refresh_ = StartSequence(RefreshLoop());
}

// With a stock of 3 and 2 boosts used, leaving at the finish line stores 1; leaving in any other
// race status keeps 3.
void GameHUDHandler::HideScreen(std::function<void()> onComplete) {
    // The boosts of a finished race are paid now; the result screen's save writes them.
    if (GameplayManager::raceStatus == RaceStatus::FinishLine)
        if (GameDataManager* data = GameDataManager::Instance()) data->gameConsumablesData.nitro = nitroLeft;
    KillAnimations();
    auto seq = Engine::Tweens::CreateSequence();
    if (Image* v = vignetteImg.Get()) seq.Join(UT::Fade(*v, 0.0f, kSlideSeconds));
    if (Rect* p = panelHUD.Get()) seq.Join(UT::AnchorPosY(*p, outPos, kSlideSeconds).SetEase(Engine::Ease::InCubic));
    if (Rect* n = panelNitro.Get()) seq.Join(UT::AnchorPosX(*n, outPosNitro, kSlideSeconds).SetEase(Engine::Ease::InCubic));
    // The loop stops only at the end of the slide, so the readouts stay current while the panel is
    // still in view.
    seq.AppendCallback([this, onComplete = std::move(onComplete)] {
        if (refresh_) StopSequence(refresh_);
        refresh_ = {};
        if (onComplete) onComplete();
    });
    seq.SetUnscaled(true).SetTarget(this);
    inOutAnim_ = seq;
}

// Landscape joins theme and level in one label. Portrait leaves the theme out because
// WriteLevelText puts it in a label of its own. The number follows the level word directly, so any
// space between them must come from LevelWord.
std::string GameHUDHandler::LevelText(const std::string& theme, int32_t visualLevel, bool landscape, bool french) {
    const std::string word = LocalizationManager::LevelWord(french);
    if (landscape) return theme + "  |  " + word + std::to_string(visualLevel);
    return word + std::to_string(visualLevel);
}

std::string GameHUDHandler::PositionText(int32_t rank, bool french) {
    // French ordinals are 1er, 2e, 3e...: the English suffixes would read as a mistake there.
    const std::string suffix = french ? (rank == 0 ? "er" : "e") : GameplayManager::PositionSideText(rank, false);
    // The rank counts from zero: rank 1 is written as place 2, with "e" raised in French.
    return GameplayManager::SetSuperscriptText(std::to_string(rank + 1), suffix);
}

void GameHUDHandler::WriteLevelText() {
    TrackManager* levels = TrackManager::Instance();
    if (!levels) return;
    // Clamping comes before the cast because -1 as size_t would be a huge index. An index past the
    // end gives an empty theme name.
    const size_t t = size_t(std::max(0, levels->currentThemeCount));
    const std::string theme = t < levels->themeNames.size() ? levels->themeNames[t] : std::string();
    const bool landscape = GameplayManager::currentOrientation == OrientationType::Landscape;
    if (!landscape)
        if (Text* name = themeNameTxt.Get()) name->SetText(theme);
    if (Text* level = levelCountTxt.Get()) level->SetText(LevelText(theme, levels->currentVisualLevel, landscape, French()));
}

// ---- the refresh -----------------------------------------------------------------------------

Engine::Sequence GameHUDHandler::RefreshLoop() {
    // Has no exit of its own; it runs until its sequence is stopped. Refreshing before the wait
    // fills the readouts on the first pass.
    for (;;) {
        PeriodicRefresh();
        co_await Engine::WaitForSeconds(kRefreshSeconds);
    }
}

void GameHUDHandler::PeriodicRefresh() {
    GameplayManager* gm = GameplayManager::Instance();
    if (!gm) return;
    if (Image* fill = lvlCompletionImg.Get()) {
        // Replaces the previous fill tween, so two never drive the same bar.
        if (fillAnim_) fillAnim_.Kill();
        fillAnim_ = UT::Fill(*fill, std::clamp(gm->currentLvlCompletionPercent, 0.0f, 1.0f), kFillSeconds);
    }
    if (Text* pos = positionTxt.Get()) pos->SetText(PositionText(gm->currentPlayerRank, French()));
    if (Text* speed = speedTxt.Get()) speed->SetText(std::to_string(gm->currentPlayerSpeed));

    const TrackManager* levels = TrackManager::Instance();
    // A missing TrackManager counts as bots being present, so knobs still move in a scene without
    // one.
    if (!levels || levels->spawnBots) {
        // Pairs knob and racer by index and stops at the shorter list: 4 knobs and 6 racers update
        // 4.
        const size_t n = std::min(botProgressKnob.size(), gm->playersSphereControllers.size());
        for (size_t i = 0; i < n; ++i) {
            auto* car = gm->playersSphereControllers[i].Get();
            Rect* knob = botProgressKnob[i].Get();
            if (!car || !knob) continue;
            const auto* tracker = car->MySplineTracker.Get();
            // A racer without a tracker sits at the start of the bar; the clamp keeps the others
            // within its ends.
            const float done = tracker ? std::clamp(tracker->CurrentDistancePercentage(), 0.0f, 1.0f) : 0.0f;
            Engine::Tweens::Kill(knob);
            // Linear between the two ends: from -200 to 200, a racer a quarter of the way round
            // heads for -100.
            UT::AnchorPosX(*knob, botStartXPos + (botEndXPos - botStartXPos) * done, kKnobSeconds);
            // The label list may be shorter than the knob list, so it has its own bounds check.
            // Positions count from zero, hence the +1.
            if (i < botProgressPosTxt.size())
                if (Text* label = botProgressPosTxt[i].Get()) label->SetText(std::to_string(car->currentPosition + 1));
        }
    }

    if (Rect* needle = speedIndicator.Get()) {
        const float t = std::clamp(float(gm->currentPlayerSpeed) / kTopSpeedKmh, 0.0f, 1.0f);
        // Speed 0 gives minSpeedAngle, 150 the midpoint, and 300 or more maxSpeedAngle. The
        // formula works whichever of the two angles is larger.
        const float target = minSpeedAngle - (minSpeedAngle - maxSpeedAngle) * t;
        Engine::Transform& tr = needle->transform();
        // The clamp keeps a long frame from carrying the needle past its target.
        const float blend = std::clamp(kNeedleRate * Engine::Time::deltaTime(), 0.0f, 1.0f);
        tr.SetLocalRotation(Engine::Math::Slerp(tr.localRotation(), Engine::Math::Euler(0.0f, 0.0f, target), blend));
    }
}

// ---- every frame: the streaks ----------------------------------------------------------------

void GameHUDHandler::Update() {
    UpdateMotionBlur(Engine::Time::deltaTime());
}

void GameHUDHandler::UpdateMotionBlur(float deltaTime) {
    Image* blur = motionBlurBG.Get();
    if (!blur) return;
    GameplayManager* gm = GameplayManager::Instance();
    // The player's car is taken from the end of the racer list, so the order of that list matters
    // here.
    auto* player = gm && !gm->playersSphereControllers.empty() ? gm->playersSphereControllers.back().Get() : nullptr;
    if (GameplayManager::raceStatus != RaceStatus::Race || !player) {
        // Zero alpha hides the streaks outside the race or without a player, instead of freezing
        // them at their last strength.
        blur->color = {1, 1, 1, 0};
        return;
    }
    const float m = std::clamp(player->SpeedBasedMultiplier, 0.0f, 1.0f);
    Engine::Transform& tr = blur->transform();
    // The speed share adds to a base spin: with a base of 20, an extra of 40 and a multiplier of
    // 0.5, the rate is 40, or 0.8 over a 0.02 s frame.
    const float spin = (motionBlurRotSpeed + motionBlurRotSpeedExtra * m) * deltaTime;
    // Multiplies onto the current rotation, so the spin builds up from frame to frame.
    tr.SetLocalRotation(tr.localRotation() * Engine::Math::Euler(0.0f, 0.0f, spin));
    blur->color = {1, 1, 1, m * motionBlurMaxAlpha};
}

// ---- buttons ---------------------------------------------------------------------------------

bool GameHUDHandler::NitroInteractable() const {
    // The button's own flag wins when there is one; the member stands in for it without a layout.
    // SetNitroInteractable writes both so they agree.
    if (const Button* b = nitroBtn.Get()) return b->interactable;
    return nitroInteractable_;
}

void GameHUDHandler::SetNitroInteractable(bool on) {
    nitroInteractable_ = on;
    if (Button* b = nitroBtn.Get()) b->interactable = on;
}

void GameHUDHandler::SetNitroIconAlpha(float alpha) {
    if (Image* icon = nitroIcon.Get()) {
        // A tween still running on the icon would overwrite the alpha set on the next line.
        Engine::Tweens::Kill(icon);
        icon->SetAlpha(alpha);
    }
}

void GameHUDHandler::RefreshNitroButton() {
    // Button, icon and count all follow nitroLeft: at 0 the button is off and the icon half
    // transparent.
    SetNitroInteractable(nitroLeft > 0);
    SetNitroIconAlpha(nitroLeft > 0 ? 1.0f : 0.5f);
    if (Text* count = nitroCount.Get()) count->SetText(std::to_string(nitroLeft));
}

void GameHUDHandler::OnClickPauseButton() {
    const UIManager* ui = UIManager::Instance();
    // Pausing works only during a running race that is not already paused. The back key comes
    // through here too, so it obeys the same limits.
    if (GameplayManager::gameStatus == GameStatus::GamePause || GameplayManager::raceStatus != RaceStatus::Race) return;
    if (ui && ui->isOnboardingActive) return;
    GameplayManager* gm = GameplayManager::Instance();
    if (PopupScreenHandler* popups = gm ? gm->popupScreen.Get() : nullptr) popups->ShowPausePopup();
}

void GameHUDHandler::OnClickNitro() {
    // One boost at a time: the button comes back only when the running boost ends.
    if (nitroLeft > 0 && NitroInteractable()) {
        LogAnalyticsEvent("Race", "NitroUsage", "Used");
        SetNitroInteractable(false);
        SetNitroIconAlpha(0.5f);
        // The lock and the new count are in place before the event is raised. A listener that ends
        // the boost at once would then reach OnStopNitro with the right count, and nothing
        // afterwards would undo its unlock.
        --nitroLeft;
        if (Text* count = nitroCount.Get()) count->SetText(std::to_string(nitroLeft));
        if (GameplayManager* gm = GameplayManager::Instance()) gm->playerUsedNitro.Raise();
        return;
    }
    // Reached with no boosts left or with the button locked; the button stays off and nothing is
    // spent.
    SetNitroInteractable(false);
    SetNitroIconAlpha(0.5f);
}

void GameHUDHandler::OnStopNitro() {
    // After the last boost the count is 0, so the button stays locked and dimmed.
    if (nitroLeft > 0) {
        SetNitroInteractable(true);
        SetNitroIconAlpha(1.0f);
    }
}

void GameHUDHandler::OnClickRestart() {
    // Latches on the first press, so repeated taps log one restart and ask for one scene switch.
    if (restartStarted) return;
    restartStarted = true;
    LogAnalyticsEvent("Race", "Status", "Restart");
    GameplayManager* gm = GameplayManager::Instance();
    if (!gm) return;
    // The scene of the current theme, as the level manager names it; the scene being played
    // when there is no level manager (a test scene).
    if (TrackManager* levels = TrackManager::Instance(); levels && !levels->sceneNames.empty())
        gm->SwitchScene(levels->CurrentSceneName());
    else
        gm->SwitchScene(Engine::SceneManager::GetActiveScene().name());
}
