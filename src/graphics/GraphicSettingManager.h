#pragma once
// Picks the rendering quality level once per app start: the player's saved choice if there is
// one, otherwise a level for the device's memory and shader capability. Weak devices also render
// at 95 % resolution whatever the level. Every change is saved and announced through the
// session's onGraphicChange so scene objects can adapt.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Singletons {

class GraphicSettingManager : public Engine::Component {
public:
    static constexpr const char* kGraphicSettingKey = "GraphicSetting";
    static constexpr int kDefaultSavedLevel = 1;
    static constexpr float kLowEndBufferScale = 0.95f;

    static GraphicSettingManager* Instance() { return instance_.Get(); }

    int targetFrameRate = 30;

    // Ignored unless 0 <= level < the number of quality levels; otherwise saves, applies and
    // announces the level.
    void ChangeGraphicLevel(int level);
    // The saved level, or the device's level on a first run; the resolution by device class.
    void AdjustGraphicsSettings();

    // --- the device classes -------------------------------------------------------------------
    static bool IsLowEndDevice(int systemMemoryMB, int graphicsMemoryMB, int shaderLevel);
    // 0 for a low-end device, 1 for a medium one, 2 otherwise.
    static int DeviceGraphicLevel(int systemMemoryMB, int graphicsMemoryMB, int shaderLevel);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<GraphicSettingManager> instance_;
};

}  // namespace TorvaneArcadeRacing::Singletons
