#pragma once
// A bare race scene on the proving-ground track "TestScene/Track_1": the screen manager with
// its HUD, the input controller, the track (centre line, road collider, start line, finish
// line with its trigger) and a grid that spawns the player's rig on the last start slot and
// five bots on slots 0 to 4 once the scene has loaded. No scenery, no visual car bodies: it is
// the scene the driving model is played and measured in.

#include "content/track/TrackData.h"
#include "platform/scene/Component.h"

#include <filesystem>
#include <string>

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Content {

inline constexpr const char* kTestSceneName = "TestScene";
inline constexpr int kTestTrackLevel = 1;

// The assets folder: $VX_ASSETS_DIR if set, else the source tree's assets.
std::filesystem::path AssetsRoot();

// The screen manager with its HUD, and the input controller: what every race scene has.
void BuildScreens(Engine::Scene& scene);

// Registers the scene and the car rigs it spawns.
void RegisterTestRaceScene(Engine::Runtime& rt);

// Builds the track objects of `track` into `scene`: centre line, road collider, start and
// finish lines. Returns the track's root.
Engine::GameObject* BuildTrack(const TorvaneArcadeRacing::Content::TrackData& track, Engine::Scene& scene);

// The whole race scene on `track`: screens, input controller, track and the grid.
void BuildRaceScene(const TorvaneArcadeRacing::Content::TrackData& track, Engine::Scene& scene,
                    bool spawnBots = true);

// Asks the session for the cars once the scene has loaded, as the track loader does: the
// player on the last start slot, and the bots on slots 0 to 4 when `spawnBots` is on.
class TestRaceGrid : public Engine::Component {
public:
    bool spawnBots = true;
    void Start() override;
};

}  // namespace Content
