/*
 * Keeps one manager alive across scene loads and has it set the quality level, buffer scale and
 * target frame rate at start. Awake either claims the shared instance or destroys the duplicate.
 * Saved and device-derived levels both go through ChangeGraphicLevel, so a first run stores its
 * device level and later runs read it back as the saved one.
 */
#include "graphics/GraphicSettingManager.h"

#include "core/GameplayManager.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ScalableBufferManager.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"

#include <string>

namespace TorvaneArcadeRacing::Singletons {

void GraphicSettingManager::Awake() {
    if (instance_) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
}

void GraphicSettingManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the handle to the
    // surviving manager.
    if (instance_ == this) instance_.Reset();
}

void GraphicSettingManager::Start() {
    AdjustGraphicsSettings();
    Engine::Time::SetTargetFrameRate(targetFrameRate);
}

void GraphicSettingManager::ChangeGraphicLevel(int level) {
    if (level < 0 || level >= Engine::QualitySettings::count()) return;
    Engine::Prefs::SetInt(kGraphicSettingKey, level);
    Engine::Prefs::Save();
    Engine::QualitySettings::SetQualityLevel(level);
    GameplayManager* session = GameplayManager::Instance();
    if (session && session->onGraphicChange.HasSubscribers()) session->onGraphicChange.Raise();
}

void GraphicSettingManager::AdjustGraphicsSettings() {
    const bool saved = Engine::Prefs::HasKey(kGraphicSettingKey);
    if (saved) {
        if (!Engine::Prefs::GetString(kGraphicSettingKey).empty())
            Engine::Log::Warning("Saved graphics level is not a number; using level " +
                                 std::to_string(kDefaultSavedLevel));
        const int level = Engine::Prefs::GetInt(kGraphicSettingKey, kDefaultSavedLevel);
        // ChangeGraphicLevel returns early for such a level, and since `saved` stays true no
        // device level is chosen in its place.
        if (level < 0 || level >= Engine::QualitySettings::count())
            Engine::Log::Warning("Saved graphics level " + std::to_string(level) +
                                 " is not a quality level; keeping the current one");
        ChangeGraphicLevel(level);
    }
    const int systemMemory = Engine::Device::SystemMemoryMB();
    const int graphicsMemory = Engine::Device::GraphicsMemoryMB();
    const int shaderLevel = Engine::Device::GraphicsShaderLevel();
    if (!saved) ChangeGraphicLevel(DeviceGraphicLevel(systemMemory, graphicsMemory, shaderLevel));
    // The resolution follows the device, whatever level was saved.
    const float scale = IsLowEndDevice(systemMemory, graphicsMemory, shaderLevel) ? kLowEndBufferScale : 1.0f;
    Engine::ScalableBufferManager::ResizeBuffers(scale, scale);
}

bool GraphicSettingManager::IsLowEndDevice(int systemMemoryMB, int graphicsMemoryMB, int shaderLevel) {
    // The bounds differ in kind: exactly 2048 MB of system memory is low-end, while exactly 512 MB
    // of graphics memory is not.
    return systemMemoryMB <= 2048 || graphicsMemoryMB < 512 || shaderLevel < 30;
}

int GraphicSettingManager::DeviceGraphicLevel(int systemMemoryMB, int graphicsMemoryMB, int shaderLevel) {
    if (IsLowEndDevice(systemMemoryMB, graphicsMemoryMB, shaderLevel)) return 0;
    // With Device's defaults of 1024 MB graphics memory and shader level 40, system memory alone
    // decides: 2048 gives 0, 4096 gives 1 and 4097 gives 2.
    if (systemMemoryMB <= 4096 || graphicsMemoryMB < 1024 || shaderLevel < 40) return 1;
    return 2;
}

}  // namespace TorvaneArcadeRacing::Singletons
