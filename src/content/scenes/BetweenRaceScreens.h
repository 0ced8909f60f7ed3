#pragma once
// The screens a player sees between races, built into a theme scene's screen manager: the home
// screen and the settings screen, each on its own canvas with both orientation layouts.

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine
namespace TorvaneArcadeRacing::Singletons {
class UIManager;
}

namespace Content {

void AddBetweenRaceScreens(Engine::GameObject& uiRoot, TorvaneArcadeRacing::Singletons::UIManager& ui);

// The sponsor card of the desktop's rewarded ads, on its own canvas above the popups.
void AddSponsorCard(Engine::Scene& launcherScene);

}  // namespace Content
