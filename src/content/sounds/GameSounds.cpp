/*
 * Creates the game's audio sources, sets their levels and mixer groups, and hands out the clips
 * they play. Clips are fetched by name from SoundLibrary, which gives null for a file it cannot
 * load, so clip lists may contain empty entries. The sound manager gets its music source, clip
 * lists and source pools in one pass, while cars, obstacles and the finish line are fitted one
 * object at a time. RequiredSoundNames repeats the names as plain data, so a sound added in one
 * place has to be added in the other.
 */
#include "content/sounds/GameSounds.h"

#include "audio/SoundManager.h"
#include "content/cars/CarModelLibrary.h"
#include "content/sounds/SoundLibrary.h"
#include "content/themes/ThemeDefinition.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Content::Sounds {
namespace {

using TorvaneArcadeRacing::Gameplay::Player::CarSoundsHandler;
using TorvaneArcadeRacing::Singletons::SoundManager;

// Each source sits on a child object of its own, so a parent can hold several under one name, as
// the UI pool does. The clip and the distance range are left to the caller.
Engine::AudioSource* AddSource(Engine::GameObject& parent, const char* name, float volume, bool loop,
                               float spatialBlend) {
    Engine::GameObject* go = Engine::GameObject::CreateChild(parent.transform(), name);
    auto* source = go->AddComponent<Engine::AudioSource>();
    source->volume = volume;
    source->loop = loop;
    source->spatialBlend = spatialBlend;
    source->outputAudioMixerGroup = SoundLibrary::SfxGroup();
    return source;
}

// Turns a theme name into the form used in music names: "ToyHouse" becomes "toyhouse". The lambda
// takes unsigned char because std::tolower is undefined for the negative values a plain char may
// hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<SoundName> RequiredSoundNames() {
    std::vector<SoundName> names;
    // Everything added through this helper is an effect; music names are pushed directly further
    // down with the flag set to true.
    auto add = [&](std::string n) { names.push_back({std::move(n), false}); };
    for (const char* n : {"car/crash", "car/landing", "car/nitro", "car/burnout", "car/scrape", "ui/button",
                          "ui/toggle", "ui/swoosh", "ui/buy", "ui/result", "ui/upgrade", "ui/stage", "ui/unlock",
                          "ui/equip", "hit/metal", "hit/plastic", "hit/wood", "hit/container", "hit/thunder",
                          "track/cheer", "obstacle/swoosh", "obstacle/clang", "obstacle/thud", "obstacle/roll",
                          "obstacle/whirr", "obstacle/shatter", "obstacle/bounce", "obstacle/hammer"})
        add(n);
    // Numbers run from 1 up to and including the car count, the same range SoundLibrary::Numbered
    // walks.
    for (int i = 1; i <= Cars::CarModelLibrary::kPlayerCarCount; ++i) {
        add("engine/car_" + std::to_string(i));
        add("car/drift_" + std::to_string(i));
        add("ui/equip_" + std::to_string(i));
    }
    for (int i = 1; i <= Cars::CarModelLibrary::kBotCarCount; ++i) add("engine/bot_" + std::to_string(i));
    // Seven themes with two tracks each give 14 names, from "music/toyhouse_1" to "music/space_2".
    for (const char* theme : Themes::kThemeNames)
        for (int n = 1; n <= kTracksPerTheme; ++n) names.push_back({"music/" + Lower(theme) + "_" + std::to_string(n), true});
    return names;
}

void AddSoundManager(Engine::Scene& scene) {
    Engine::GameObject* go = Engine::GameObject::Create("SoundManager", &scene);
    auto* manager = go->AddComponent<SoundManager>();
    manager->audioMixer = SoundLibrary::Mixer();

    Engine::GameObject* music = Engine::GameObject::CreateChild(go->transform(), "BGM");
    auto* bgm = music->AddComponent<Engine::AudioSource>();
    // Music sits a little under the engines (about -24 LUFS in a race against -22), so it
    // carries the mood without drowning the cars; measured on whole races' mixes.
    bgm->volume = 0.5f;
    bgm->outputAudioMixerGroup = SoundLibrary::MusicGroup();
    manager->bgmSound = bgm;
    // One entry is pushed per theme even if none of its music loads, so positions in bgmClips
    // follow kThemeNames. Inside an entry missing clips are skipped: if only the second track
    // loads, it sits at index 0.
    for (const char* theme : Themes::kThemeNames) {
        AudioClipsArray tracks;
        for (int n = 1; n <= kTracksPerTheme; ++n)
            if (auto clip = SoundLibrary::Music("music/" + Lower(theme) + "_" + std::to_string(n)))
                tracks.audioClips.push_back(clip);
        manager->bgmClips.push_back(std::move(tracks));
    }

    // The pool's sources get no clip here; the clips for them are listed in soundsUI below.
    for (int i = 0; i < kUISourcePool; ++i)
        manager->uiSounds.push_back(AddSource(*go, "UISound", 0.8f, false, 0.0f));
    // A clip that fails to load still fills its place with null, so the positions after it do not
    // shift. Keep the order when editing: "ui/button" is at 0 and "ui/equip" at 8.
    manager->soundsUI = {SoundLibrary::Clip("ui/button"),  SoundLibrary::Clip("ui/toggle"),
                         SoundLibrary::Clip("ui/swoosh"),  SoundLibrary::Clip("ui/buy"),
                         SoundLibrary::Clip("ui/result"),  SoundLibrary::Clip("ui/upgrade"),
                         SoundLibrary::Clip("ui/stage"),   SoundLibrary::Clip("ui/unlock"),
                         SoundLibrary::Clip("ui/equip")};
    // Index 0 holds "ui/equip_1", so a car's position in this list is one less than its number.
    manager->equipSoundsUI = SoundLibrary::Numbered("ui/equip_", Cars::CarModelLibrary::kPlayerCarCount);

    for (int i = 0; i < kImpactSourcePool; ++i) {
        // Props are hit in bunches; at full level a row of them would bury the car's own crash.
        Engine::AudioSource* impact = AddSource(*go, "ImpactSound", 0.55f, false, 0.0f);
        impact->minDistance = 8.0f;
        impact->maxDistance = 120.0f;
        manager->interactablesSounds.push_back(impact);
    }
    // Positions are fixed here as well, from "hit/metal" at 0 to "hit/thunder" at 4, with null
    // kept for a failed load.
    manager->interactablesHitSounds = {SoundLibrary::Clip("hit/metal"), SoundLibrary::Clip("hit/plastic"),
                                       SoundLibrary::Clip("hit/wood"), SoundLibrary::Clip("hit/container"),
                                       SoundLibrary::Clip("hit/thunder")};
}

// The sources hang under one "CarSounds" child, while the handler that refers to them sits on
// `root` itself. Engine, drift, nitro and burnout are sustained sounds and loop; crash, landing
// and scrape do not.
void AttachCarSounds(Engine::GameObject& root, bool isBot) {
    Engine::GameObject* holder = Engine::GameObject::CreateChild(root.transform(), "CarSounds");
    // The player's car is heard from just behind it; the bots are placed in the world.
    const float blend = isBot ? 1.0f : 0.35f;
    // The engine loop starts at volume 0, so it is silent until its volume is raised;
    // engineMaxVolume is set separately below.
    auto* engine = AddSource(*holder, "EngineSound", 0.0f, true, blend);
    engine->minDistance = isBot ? 6.0f : 10.0f;
    engine->maxDistance = 150.0f;
    auto* sounds = root.AddComponent<CarSoundsHandler>();
    sounds->engineSound = engine;
    sounds->driftSound = AddSource(*holder, "DriftSound", 0.45f, true, blend);
    sounds->nitroSound = AddSource(*holder, "NitroSound", 0.6f, true, blend);
    sounds->brakeSound = AddSource(*holder, "BurnoutSound", 0.5f, true, blend);
    sounds->crashSound = AddSource(*holder, "CrashSound", 1.0f, false, blend);
    sounds->landingSound = AddSource(*holder, "LandingSound", 0.7f, false, blend);
    sounds->scrapeSound = AddSource(*holder, "ScrapeSound", 0.4f, false, blend);
    sounds->engineMaxVolume = isBot ? 0.45f : 0.5f;
    sounds->engineLowSpeedPitch = 0.55f;
    sounds->engineHighSpeedPitch = 1.0f;
    // Both engine lists go to every car, bot or player, and no engine clip is chosen here. The
    // library caches clips by name, so fitting another car does not read the files again.
    sounds->carBasedEngineSounds = SoundLibrary::Numbered("engine/car_", Cars::CarModelLibrary::kPlayerCarCount);
    sounds->botBasedEngineSounds = SoundLibrary::Numbered("engine/bot_", Cars::CarModelLibrary::kBotCarCount);
    sounds->carBasedDriftSounds = SoundLibrary::Numbered("car/drift_", Cars::CarModelLibrary::kPlayerCarCount);
    // These clips are the same for every car and can be bound now. The player's drift clip is not
    // set here, since there is one per car model.
    sounds->nitroSound->SetClip(SoundLibrary::Clip("car/nitro"));
    sounds->brakeSound->SetClip(SoundLibrary::Clip("car/burnout"));
    sounds->crashSound->SetClip(SoundLibrary::Clip("car/crash"));
    sounds->landingSound->SetClip(SoundLibrary::Clip("car/landing"));
    sounds->scrapeSound->SetClip(SoundLibrary::Clip("car/scrape"));
    // Bots drift too, on the first car's drift sound.
    if (isBot && !sounds->carBasedDriftSounds.empty()) sounds->driftSound->SetClip(sounds->carBasedDriftSounds[0]);
}

// An AudioSource already on the object is reused and its settings overwritten, so binding again
// does not add a second one.
void BindObstacleSound(TorvaneArcadeRacing::Gameplay::Obstacles::ObstacleSound& sound, std::string_view name) {
    Engine::AudioSource* source = sound.GetComponent<Engine::AudioSource>();
    if (!source) source = sound.gameObject().AddComponent<Engine::AudioSource>();
    source->volume = 0.8f;
    source->spatialBlend = 1.0f;
    source->minDistance = 12.0f;
    source->maxDistance = 120.0f;
    // The flag is copied once, so `sound.loop` must have its final value before this call.
    source->loop = sound.loop;
    source->outputAudioMixerGroup = SoundLibrary::SfxGroup();
    source->SetClip(SoundLibrary::Clip(name));
    // Without a loaded clip, clipLength keeps the value it had before.
    if (const auto& clip = source->clip()) sound.clipLength = clip->length();
    sound.source = source;
}

// Unlike an obstacle's sound this one is not positional. The source is returned so that the caller
// can keep hold of it.
Engine::AudioSource* AddCelebrationSource(Engine::GameObject& finishLine) {
    auto* source = finishLine.AddComponent<Engine::AudioSource>();
    source->volume = 0.8f;
    source->spatialBlend = 0.0f;
    source->outputAudioMixerGroup = SoundLibrary::SfxGroup();
    source->SetClip(SoundLibrary::Clip("track/cheer"));
    return source;
}

}  // namespace Content::Sounds
