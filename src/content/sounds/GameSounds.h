#pragma once
// Where the game's sounds are placed: the sound manager of the launcher scene with its music
// source and pools, the sources of every car, and the finish line's cheering. All levels and
// pitches here are authoring values, balanced by ear against a whole race's mix.

namespace Engine {
class AudioSource;
class GameObject;
class Scene;
}  // namespace Engine

namespace Content::Sounds {

inline constexpr int kUISourcePool = 4;
inline constexpr int kImpactSourcePool = 6;

// Music clips per theme are named "music/<theme>_<n>", n from 1.
inline constexpr int kTracksPerTheme = 2;

void AddSoundManager(Engine::Scene& scene);
// The six sources of a car under `root`, and its CarSoundsHandler on `root`.
void AttachCarSounds(Engine::GameObject& root, bool isBot);
// The cheering source on the finish line's object.
Engine::AudioSource* AddCelebrationSource(Engine::GameObject& finishLine);

}  // namespace Content::Sounds
