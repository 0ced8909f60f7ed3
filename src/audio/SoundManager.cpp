/*
 * Plays the music, the interface sounds and the impact sounds, and keeps the music and sound
 * switches in Prefs. Music runs on one source driven by the MusicLoop sequence, which PlayBGMSound
 * starts and StopBGMSound ends, leaving the position in bgmPlaybackTime. Interface and impact
 * sounds each take turns on their own pool of sources. A loss of focus or a pause stops the music
 * and the result-screen sound; after a real-time delay OnAudioRestart resumes what the switches
 * allow.
 */
#include "audio/SoundManager.h"

#include "core/GameDataManager.h"
#include "core/TrackManager.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/storage/Prefs.h"

#include <algorithm>
#include <string>

namespace TorvaneArcadeRacing::Singletons {
namespace {

// A switch that was never saved reads as on; a stored value other than 1 reads as off.
bool SavedSwitch(const char* key) { return Engine::Prefs::GetInt(key, 1) == 1; }

// Stops every source of `pool` that is set to `clip` (none when `clip` is null).
void StopClipIn(std::vector<Engine::Ref<Engine::AudioSource>>& pool, const Engine::AudioClip* clip) {
    // Without this, a null clip would match the sources that have no clip set.
    if (!clip) return;
    for (auto& ref : pool)
        if (Engine::AudioSource* s = ref.Get(); s && s->clip().get() == clip) s->Stop();
}

}  // namespace

bool SoundManager::IsSoundOn() {
    if (SoundManager* manager = Instance()) return manager->isSoundOn;
    return SavedSwitch(SOUND_KEY);
}

void SoundManager::Awake() {
    if (instance_) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    // The switches are known from creation, before the first screen asks for a sound.
    isMusicOn = SavedSwitch(MUSIC_KEY);
    isSoundOn = SavedSwitch(SOUND_KEY);
}

void SoundManager::OnDestroy() {
    if (instance_ == this) instance_.Reset();
}

// ---- settings -------------------------------------------------------------------------------

void SoundManager::Initialize() {
    ToggleMusic(SavedSwitch(MUSIC_KEY), true);
    ToggleSound(SavedSwitch(SOUND_KEY), true);
    SwitchBGMSound();
    PlayBGMSound(false, true);
}

void SoundManager::ToggleMusic(bool isOn, bool shouldSave) {
    if (audioMixer) audioMixer->SetFloat("MusicVolume", isOn ? kOnDb : kOffDb);
    // isMusicOn still has its old value here, so the override is needed to start music that was
    // switched off until now.
    if (isOn)
        PlayBGMSound(true, true);
    else
        StopBGMSound();
    // Without shouldSave the change is temporary: mixer and playback follow isOn, while the switch
    // and the stored setting stay as they were.
    if (!shouldSave) return;
    isMusicOn = isOn;
    Engine::Prefs::SetInt(MUSIC_KEY, isOn ? 1 : 0);
    Engine::Prefs::Save();
}

void SoundManager::ToggleSound(bool isOn, bool shouldSave) {
    if (audioMixer) audioMixer->SetFloat("SFXVolume", isOn ? kOnDb : kOffDb);
    if (!shouldSave) return;
    isSoundOn = isOn;
    Engine::Prefs::SetInt(SOUND_KEY, isOn ? 1 : 0);
    Engine::Prefs::Save();
}

// ---- music ----------------------------------------------------------------------------------

int32_t SoundManager::ThemeIndex() const {
    if (currentThemeIndex) return currentThemeIndex();
    const TrackManager* levels = TrackManager::Instance();
    return levels ? levels->currentThemeCount : 0;
}

void SoundManager::LoadClipIndexes() {
    const size_t themes = bgmClips.size();
    bgClipIndex = GameDataManager::LoadIntArray(BG_CLIP_INDEXES_KEY, int(themes));
    if (bgClipIndex.size() < themes) bgClipIndex.resize(themes, 0);
}

void SoundManager::SaveClipIndexes() { GameDataManager::SaveIntArray(BG_CLIP_INDEXES_KEY, bgClipIndex); }

void SoundManager::SwitchBGMSound() {
    LoadClipIndexes();
    const int32_t theme = ThemeIndex();
    if (theme < 0 || size_t(theme) >= bgmClips.size()) return;
    const auto& tracks = bgmClips[size_t(theme)].audioClips;
    if (tracks.empty()) return;
    const int32_t n = int32_t(tracks.size());
    // A saved index from a build with more tracks, or a hand-edited one, still lands in range.
    int32_t& index = bgClipIndex[size_t(theme)];
    // Moves on one track and wraps. With 3 tracks, a saved 2 gives 3 % 3 = 0 and a saved 7 gives
    // 2; -5 gives -4 % 3 = -1, which the added n lifts to 2. index is a reference, so
    // SaveClipIndexes stores the result.
    index = ((index + 1) % n + n) % n;
    if (Engine::AudioSource* source = bgmSound.Get()) source->SetClip(tracks[size_t(index)]);
    bgmPlaybackTime = 0.0f;
    SaveClipIndexes();
}

void SoundManager::PlayBGMSound(bool overrideMusic, bool restart) {
    Engine::AudioSource* source = bgmSound.Get();
    if (!source || (!isMusicOn && !overrideMusic) || source->isPlaying()) return;
    float start = 0.0f;
    if (!restart && source->clip()) {
        // Keeps a resumed start 0.1 s clear of the end: in a 120 s clip a saved 125 becomes 119.9,
        // and a clip shorter than 0.1 s starts at 0.
        const float latest = std::max(source->clip()->length() - 0.1f, 0.0f);
        start = std::clamp(bgmPlaybackTime, 0.0f, latest);
    }
    // The previous loop may be in its pause between repeats, when the source is silent and the
    // test above lets the call through. Left alive, it would drive the source alongside the new
    // loop.
    StopSequence(loopHandle_);
    loopHandle_ = StartSequence(MusicLoop(start));
}

Engine::Sequence SoundManager::MusicLoop(float startTime) {
    if (Engine::AudioSource* source = bgmSound.Get()) {
        source->SetTime(startTime);
        source->Play();
    }
    // Has no end of its own; stopping loopHandle_ ends it. The source is looked up again after
    // each wait, since it may have gone meanwhile.
    for (;;) {
        auto playing = Engine::WaitWhile([this] {
            Engine::AudioSource* s = bgmSound.Get();
            return s && s->isPlaying();
        });
        co_await playing;
        bgmPlaybackTime = 0.0f;
        if (Engine::AudioSource* s = bgmSound.Get()) s->SetTime(0.0f);
        co_await Engine::WaitForSeconds(kRepeatPause);
        if (Engine::AudioSource* s = bgmSound.Get()) s->Play();
    }
}

void SoundManager::StopBGMSound() {
    Engine::AudioSource* source = bgmSound.Get();
    if (!source || !source->isPlaying()) return;
    bgmPlaybackTime = source->time();
    // The loop must end with the source: left running, it would take the silence for the end of
    // the track and play again after kRepeatPause.
    StopSequence(loopHandle_);
    loopHandle_ = {};
    source->Stop();
}

// ---- interface sounds -----------------------------------------------------------------------

Engine::AudioClip const* SoundManager::ClipOf(const std::vector<Engine::AudioClipPtr>& clips, int index) const {
    if (index < 0 || size_t(index) >= clips.size()) return nullptr;
    return clips[size_t(index)].get();
}

void SoundManager::PlayOnPool(const Engine::AudioClipPtr& clip) {
    if (uiSounds.empty()) return;
    currentSourceIndex = std::clamp(currentSourceIndex, 0, int32_t(uiSounds.size()) - 1);
    if (Engine::AudioSource* source = uiSounds[size_t(currentSourceIndex)].Get()) {
        if (source->isPlaying()) source->Stop();
        source->SetClip(clip);
        source->Play();
    }
    // The turn passes on even when a source is missing. With 4 sources, the fifth sound in a row
    // reuses the first one's and cuts it off if it is still playing.
    currentSourceIndex = (currentSourceIndex + 1) % int32_t(uiSounds.size());
}

void SoundManager::PlayUISound(UISoundType soundType) {
    if (!isSoundOn) return;
    const int index = int(soundType);
    // A type without a clip still goes to the pool as null, so it takes a turn and stops whatever
    // that source was playing.
    PlayOnPool(index >= 0 && size_t(index) < soundsUI.size() ? soundsUI[size_t(index)] : nullptr);
}

void SoundManager::PlayEquipSound(int32_t carIndex) {
    if (!isSoundOn) return;
    PlayOnPool(carIndex >= 0 && size_t(carIndex) < equipSoundsUI.size() ? equipSoundsUI[size_t(carIndex)] : nullptr);
}

void SoundManager::StopUISound(UISoundType soundType) {
    if (!isSoundOn) return;
    StopClipIn(uiSounds, ClipOf(soundsUI, int(soundType)));
}

// ---- impact sounds --------------------------------------------------------------------------

void SoundManager::PlayInteractableSound(InteractableSoundType soundType, Engine::Vector3 position,
                                         float _spatialBlend) {
    if (!isSoundOn || interactablesSounds.empty()) return;
    currentInteractableIndex = std::clamp(currentInteractableIndex, 0, int32_t(interactablesSounds.size()) - 1);
    if (Engine::AudioSource* source = interactablesSounds[size_t(currentInteractableIndex)].Get()) {
        if (source->isPlaying()) source->Stop();
        source->transform().SetPosition(position);
        const int index = int(soundType);
        source->SetClip(index >= 0 && size_t(index) < interactablesHitSounds.size()
                            ? interactablesHitSounds[size_t(index)]
                            : nullptr);
        source->spatialBlend = _spatialBlend;
        source->Play();
    }
    currentInteractableIndex = (currentInteractableIndex + 1) % int32_t(interactablesSounds.size());
}

void SoundManager::StopInteractableSound(InteractableSoundType soundType) {
    if (!isSoundOn) return;
    StopClipIn(interactablesSounds, ClipOf(interactablesHitSounds, int(soundType)));
}

// ---- suspend and resume ---------------------------------------------------------------------

void SoundManager::OnAudioReset() {
    // Focus and pause events can both report one interruption; the first saves the positions, and
    // the rest are ignored until OnAudioRestart.
    if (lostFocus) return;
    lostFocus = true;
    StopBGMSound();
    if (!isSoundOn) return;
    const Engine::AudioClip* result = ClipOf(soundsUI, int(UISoundType::ResultScreen));
    if (!result) return;
    for (size_t i = 0; i < uiSounds.size(); ++i) {
        Engine::AudioSource* s = uiSounds[i].Get();
        if (!s || !s->isPlaying() || s->clip().get() != result) continue;
        resultPlayingIndex = int32_t(i);
        resultPlaybackTime = s->time();
        s->Stop();
    }
}

void SoundManager::OnAudioRestart() {
    if (!lostFocus) return;
    lostFocus = false;
    // No override and no restart: music returns only if its switch is on, and from the saved
    // position.
    PlayBGMSound(false, false);
    if (!isSoundOn || resultPlayingIndex < 0 || size_t(resultPlayingIndex) >= uiSounds.size()) return;
    if (Engine::AudioSource* s = uiSounds[size_t(resultPlayingIndex)].Get()) {
        s->SetTime(resultPlaybackTime);
        s->Play();
    }
    // Cleared so that a later resume does not replay this result sound.
    resultPlayingIndex = -1;
}

Engine::Sequence SoundManager::RestartAfterDelay() {
    // Real time: with the pause popup open the game clock stands still, and the music must
    // still come back when the window does.
    co_await Engine::WaitForSecondsRealtime(kResumeDelay);
    OnAudioRestart();
}

void SoundManager::OnApplicationFocus(bool focused) {
    // Cancels a restart that is still waiting. If focus goes again within kResumeDelay, lostFocus
    // is still set, so OnAudioReset does nothing and the positions saved first are kept.
    StopSequence(restartHandle_);
    if (!focused) {
        OnAudioReset();
        return;
    }
    restartHandle_ = StartSequence(RestartAfterDelay());
}

void SoundManager::OnApplicationPause(bool paused) { OnApplicationFocus(!paused); }

}  // namespace TorvaneArcadeRacing::Singletons
