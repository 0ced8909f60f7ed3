/*
 * Finds clips by name through one cache shared by the whole process. Clip and Music both end in
 * Find and differ only in the file extension and in loading or streaming; Numbered is a loop over
 * Clip. The mixer is separate from the cache: it is created on first use and is not touched by
 * Clear.
 */
#include "content/sounds/SoundLibrary.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace Content {
namespace {

struct Cache {
    std::mutex mutex;
    // std::less<> lets find take a string_view directly, without building a string for each
    // lookup.
    std::map<std::string, Engine::AudioClipPtr, std::less<>> clips;  // a failed load stays null
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The key is the name alone, without `streamed`, so the first request decides which form is
// cached. The "music/" prefix keeps the two kinds apart.
Engine::AudioClipPtr Find(std::string_view name, bool streamed) {
    Cache& cache = TheCache();
    // The lock is held through the load, so two threads asking for one name cannot both load it;
    // other lookups wait meanwhile.
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (auto it = cache.clips.find(name); it != cache.clips.end()) return it->second;
    const std::filesystem::path path =
        SoundLibrary::SoundsDir() / (std::string(name) + (streamed ? ".ogg" : ".wav"));
    std::string error;
    Engine::AudioClipPtr clip =
        streamed ? Engine::AudioClip::OpenStream(path, error) : Engine::AudioClip::Load(path, error);
    if (!clip) Engine::Log::Warning("Sound '" + std::string(name) + "' (" + path.string() + "): " + error);
    cache.clips.emplace(std::string(name), clip);
    return clip;
}

}  // namespace

std::filesystem::path SoundLibrary::SoundsDir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("VX_SOUNDS_DIR"); dir && *dir) return dir;
    return VX_BUILT_SOUNDS;
}

Engine::AudioClipPtr SoundLibrary::Clip(std::string_view name) { return Find(name, false); }
Engine::AudioClipPtr SoundLibrary::Music(std::string_view name) { return Find(name, true); }

// Failed clips stay in as null, so number i is found at index i - 1.
std::vector<Engine::AudioClipPtr> SoundLibrary::Numbered(std::string_view prefix, int count) {
    std::vector<Engine::AudioClipPtr> clips;
    for (int i = 1; i <= count; ++i) clips.push_back(Clip(std::string(prefix) + std::to_string(i)));
    return clips;
}

const std::shared_ptr<Engine::AudioMixer>& SoundLibrary::Mixer() {
    static const std::shared_ptr<Engine::AudioMixer> mixer = Engine::AudioMixer::CreateGameMixer();
    return mixer;
}

std::shared_ptr<Engine::AudioMixerGroup> SoundLibrary::MusicGroup() { return Mixer()->FindGroup("Music"); }
std::shared_ptr<Engine::AudioMixerGroup> SoundLibrary::SfxGroup() { return Mixer()->FindGroup("SFX"); }

// Failed loads are forgotten too, so those names are tried again on the next request.
void SoundLibrary::Clear() {
    std::lock_guard<std::mutex> lock(TheCache().mutex);
    TheCache().clips.clear();
}

}  // namespace Content
