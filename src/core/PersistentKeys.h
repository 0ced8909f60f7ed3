#pragma once
// Every key the game keeps in the key-value store (Engine::Prefs), with its type and its value
// when absent. The save file holds the progress; these hold settings and per-car selections.
// Keep this the one list: a key spelled differently elsewhere would silently start at its default.

namespace TorvaneArcadeRacing::PersistentKeys {

// int, absent = 0: 1 once the onboarding has ended.
inline constexpr const char* OnBoardingCompleted = "OnBoardingCompleted";
// int, absent = 0: 1 if the player has reviewed the app; suppresses review prompts. Never
// written by the game.
inline constexpr const char* PlayerReviewed = "PlayerReviewed";
// int, absent = 0: the language, 0 English, 1 French.
inline constexpr const char* Language = "langset";
// int, no default: the last chosen orientation (0 portrait, 1 landscape); the start-up shape
// when no --portrait, --landscape or --size chooses one.
inline constexpr const char* Orientation = "Orientation";
// int, read only when present (1 otherwise): the graphics quality level.
inline constexpr const char* GraphicSetting = "GraphicSetting";
// int, absent = 1: music on (1) or off (0).
inline constexpr const char* MusicOn = "MusicOn";
// int, absent = 1: sound effects on (1) or off (0).
inline constexpr const char* SoundOn = "SoundOn";
// int array as text, absent = one 0 per theme: per theme, the music track last played.
inline constexpr const char* BGClipIndexes = "BGClipIndexes";
// int array as text, absent = ten 0s: per car, the selected skin (0 = the car's default).
inline constexpr const char* SelectedSkinIndex = "SelectedSkinIndex";
// int array as text, absent = ten 0s: per car, the selected rim colour (0 = the default).
inline constexpr const char* SelectedRimColorIndex = "SelectedRimColorIndex";
// The daily chest's countdown end is "Timer_" followed by the session name: text holding a
// packed date-time as decimal, absent = "0" (not set).
inline constexpr const char* TimerPrefix = "Timer_";
inline constexpr const char* DailyRewardSession = "DAILY_REWARD";
inline constexpr const char* DailyRewardTimer = "Timer_DAILY_REWARD";
// int, absent = 0: the day of the daily-reward streak.
inline constexpr const char* ChestStreak = "ChestStreak";

}  // namespace TorvaneArcadeRacing::PersistentKeys
