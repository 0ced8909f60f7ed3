#pragma once
// Where the game's sounds are placed: the sound manager of the launcher scene with its music
// source and pools, the sources of every car, and the finish line's cheering. All levels and
// pitches here are authoring values, balanced by ear against a whole race's mix.

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class AudioSource;
class GameObject;
class Scene;
}  // namespace Engine

namespace TorvaneArcadeRacing::Gameplay::Obstacles {
class ObstacleSound;
}

namespace Content::Sounds {

inline constexpr int kUISourcePool = 4;
inline constexpr int kImpactSourcePool = 6;

// Music clips per theme are named "music/<theme>_<n>", n from 1.
inline constexpr int kTracksPerTheme = 2;

// Every clip the game asks for: "car/crash", "music/toyhouse_1" (streamed), …
struct SoundName {
    std::string name;
    bool music;
};
std::vector<SoundName> RequiredSoundNames();

void AddSoundManager(Engine::Scene& scene);
// The six sources of a car under `root`, and its CarSoundsHandler on `root`.
void AttachCarSounds(Engine::GameObject& root, bool isBot);
// An obstacle's own sound: a positional source with the clip `name` ("obstacle/swoosh",
// "obstacle/clang", "obstacle/thud", "obstacle/roll", "obstacle/whirr", "obstacle/shatter",
// "obstacle/bounce", "obstacle/hammer") on the sound's object; a loop when `sound.loop`.
void BindObstacleSound(TorvaneArcadeRacing::Gameplay::Obstacles::ObstacleSound& sound, std::string_view name);
// The cheering source on the finish line's object.
Engine::AudioSource* AddCelebrationSource(Engine::GameObject& finishLine);

}  // namespace Content::Sounds
