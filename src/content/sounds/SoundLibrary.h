#pragma once
// The game's sounds by name, as the build's synthesis tool made them from the recipes in
// assets/sounds: effects are decoded once and shared ("car/crash" → <sounds>/car/crash.wav),
// music is streamed ("music/toyhouse_1" → <sounds>/music/toyhouse_1.ogg). The folder is the
// build's, or $VX_SOUNDS_DIR. A sound that cannot be loaded is reported once and comes back
// empty: its source stays silent and the game goes on.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Content {

class SoundLibrary {
public:
    static std::filesystem::path SoundsDir();
    static Engine::AudioClipPtr Clip(std::string_view name);
    static Engine::AudioClipPtr Music(std::string_view name);
    // "engine/car_" with 1..count → its clips in order.
    static std::vector<Engine::AudioClipPtr> Numbered(std::string_view prefix, int count);

    // The mixer every source of the game goes through.
    static const std::shared_ptr<Engine::AudioMixer>& Mixer();
    static std::shared_ptr<Engine::AudioMixerGroup> MusicGroup();
    static std::shared_ptr<Engine::AudioMixerGroup> SfxGroup();

    // Forget the loaded clips (tests that change the folder).
    static void Clear();
};

}  // namespace Content
