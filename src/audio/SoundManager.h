#pragma once
// The game's one sound service, kept across scene loads: the music and effect switches (two
// mixer groups and two saved settings), the background music with a per-theme playlist that
// moves on at every start and repeats its track after a pause, a round-robin pool of interface
// sources, a pool of positional sources for impacts, and the suspend/resume of sound when the
// app loses focus or goes to the background. Car sounds live on the cars but obey isSoundOn.
//
//   if (auto* sound = SoundManager::Instance()) sound->PlayUISound(UISoundType::Button);
//   sound->PlayInteractableSound(InteractableSoundType::Wood, hitPoint, 1.0f);

#include "audio/AudioClipsArray.h"
#include "audio/SoundEnums.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TorvaneArcadeRacing::Singletons {

class SoundManager : public Engine::Component {
public:
    static SoundManager* Instance() { return instance_.Get(); }
    // isSoundOn of the live manager; without one, the saved "SoundOn" (on by default).
    static bool IsSoundOn();

    bool isMusicOn = true;
    bool isSoundOn = true;
    static constexpr const char* MUSIC_KEY = "MusicOn";
    static constexpr const char* SOUND_KEY = "SoundOn";
    static constexpr const char* BG_CLIP_INDEXES_KEY = "BGClipIndexes";
    static constexpr float kOnDb = 0.0f;
    static constexpr float kOffDb = -80.0f;
    // The pause before the music repeats its track, and the delay of the resume after focus
    // comes back (game time).
    static constexpr float kRepeatPause = 5.0f;
    static constexpr float kResumeDelay = 0.1f;

    std::shared_ptr<Engine::AudioMixer> audioMixer;
    Engine::Ref<Engine::AudioSource> bgmSound;
    std::vector<AudioClipsArray> bgmClips;  // per theme
    std::vector<int32_t> bgClipIndex;       // per theme, the track last chosen
    std::vector<Engine::Ref<Engine::AudioSource>> uiSounds;
    int32_t currentSourceIndex = 0;
    std::vector<Engine::AudioClipPtr> equipSoundsUI;  // per car catalogue index
    std::vector<Engine::AudioClipPtr> soundsUI;       // per UISoundType
    std::vector<Engine::Ref<Engine::AudioSource>> interactablesSounds;
    std::vector<Engine::AudioClipPtr> interactablesHitSounds;  // per InteractableSoundType
    int32_t currentInteractableIndex = 0;
    bool lostFocus = false;
    float bgmPlaybackTime = 0.0f;
    float resultPlaybackTime = 0.0f;
    int32_t resultPlayingIndex = -1;
    // The theme whose music plays: the level manager's current theme (theme 0 without one);
    // tests may set their own.
    std::function<int32_t()> currentThemeIndex;

    void Initialize();
    void ToggleMusic(bool isOn, bool shouldSave);
    void ToggleSound(bool isOn, bool shouldSave);
    void SwitchBGMSound();
    void PlayBGMSound(bool overrideMusic, bool restart);
    void StopBGMSound();
    void PlayUISound(UISoundType soundType);
    void StopUISound(UISoundType soundType);
    void PlayEquipSound(int32_t carIndex);
    void PlayInteractableSound(InteractableSoundType soundType, Engine::Vector3 position, float _spatialBlend);
    void StopInteractableSound(InteractableSoundType soundType);
    void OnAudioReset();
    void OnAudioRestart();

    bool isMusicLoopRunning() const { return loopHandle_.IsRunning(); }

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    Engine::Sequence MusicLoop(float startTime);
    Engine::Sequence RestartAfterDelay();
    void PlayOnPool(const Engine::AudioClipPtr& clip);
    Engine::AudioClip const* ClipOf(const std::vector<Engine::AudioClipPtr>& clips, int index) const;
    int32_t ThemeIndex() const;
    void SaveClipIndexes();
    void LoadClipIndexes();

    static inline Engine::Ref<SoundManager> instance_;
    Engine::SequenceHandle loopHandle_;
    Engine::SequenceHandle restartHandle_;
};

}  // namespace TorvaneArcadeRacing::Singletons
