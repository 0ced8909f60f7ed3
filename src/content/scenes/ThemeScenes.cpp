/*
 * Turns the level catalogue into scene builders and track templates for the runtime. Registration
 * only hands over lambdas; a track file is read when its template's lambda runs. A theme scene
 * receives its screens and its dressing, whereas a track is loaded, validated and built separately
 * into whichever scene is active at that moment.
 */
#include "content/scenes/ThemeScenes.h"

#include "content/rigs/TestRaceScene.h"
#include "content/scenery/TrackScenery.h"
#include "content/themes/ThemeDefinition.h"
#include "content/track/TrackData.h"
#include "content/track/TrackValidator.h"
#include "content/visuals/RaceScene.h"
#include "core/LevelCatalogue.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <fmt/format.h>

namespace Content {

using TorvaneArcadeRacing::Content::LoadTrackData;
using TorvaneArcadeRacing::Content::TrackData;
using TorvaneArcadeRacing::Content::TrackValidator;
using TorvaneArcadeRacing::Singletons::LevelCatalogue;

void BuildThemeScene(Engine::Scene& scene, const std::string& sceneName) {
    BuildScreens(scene);
    Visuals::RaceSceneOptions options;
    // The scene name doubles as the theme name, so the two must match.
    options.theme = sceneName;
    Visuals::DressRaceScene(scene, options);
}

Engine::GameObject* BuildThemeTrack(const std::string& sceneName, int levelCount) {
    // For scene "Desert" and level 2 this gives "Desert/Track_2", the name passed to the validator
    // and used in the log line; the file's path comes from PathFor.
    const std::string name = fmt::format("{}/Track_{}", sceneName, levelCount);
    auto loaded = LoadTrackData(TrackData::PathFor(AssetsRoot(), sceneName, levelCount));
    if (!loaded.ok()) return nullptr;
    // Validation runs before anything is built, so a rejected track leaves no half-made objects in
    // the scene.
    const auto checked = TrackValidator::Validate(*loaded.track, name);
    if (!checked.ok()) {
        for (const std::string& e : checked.errors) Engine::Log::Error(e);
        Engine::Log::Error(fmt::format("track {} fails its checks and is not built", name));
        return nullptr;
    }
    Engine::Scene& scene = Engine::SceneManager::GetActiveScene();
    Engine::GameObject* root = BuildTrack(*loaded.track, scene);
    // Scenery only meets the eye: a race that nothing draws (headless) goes without it.
    if (Engine::RenderSystem::Current()) {
        const auto theme = Themes::LoadThemeOrDefault(AssetsRoot(), sceneName);
        Engine::GameObject* visuals = Scenery::TrackScenery::Build(*loaded.track, theme, scene);
        // The scenery goes with the track it dresses.
        visuals->transform().SetParent(&root->transform(), false);
    }
    return root;
}

void RegisterThemeScenes(Engine::Runtime& rt) {
    const LevelCatalogue catalogue = LevelCatalogue::Load(LevelCatalogue::DefaultPath());
    // The same index is used for sceneNames and tracksInTheme, so the two lists must stay in step.
    for (size_t theme = 0; theme < catalogue.sceneNames.size(); ++theme) {
        const std::string scene = catalogue.sceneNames[theme];
        if (scene == kTestSceneName) continue;
        // The name is captured by value because both the loop variable and the catalogue are gone
        // once registration ends.
        rt.RegisterScene(scene, [scene](Engine::Scene& s) { BuildThemeScene(s, scene); });
        // Track numbers start at 1: a theme with 3 tracks registers Track_1, Track_2 and Track_3.
        for (int n = 1; n <= catalogue.tracksInTheme[theme]; ++n)
            rt.RegisterTemplate(fmt::format("Track/{}/Track_{}", scene, n),
                                [scene, n]() { return BuildThemeTrack(scene, n); });
    }
}

}  // namespace Content
