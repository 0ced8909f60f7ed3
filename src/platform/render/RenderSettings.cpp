/*
 * Finds the lighting settings and sun in use. Without a Runtime, all callers share one static
 * fallback scene, so edits to its settings persist. A disabled sun gives way to the first enabled
 * light, or nullptr.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Light.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Runtime.h"

namespace Engine {

RenderSettings& RenderSettings::Active() {
    if (Runtime* rt = Runtime::Current()) return Of(rt->activeScene());
    static Scene fallback("RenderSettingsDefaults", false);
    return Of(fallback);
}

Light* RenderSettings::ResolveSun() const {
    if (Light* l = sun.Get(); l && l->isActiveAndEnabled()) return l;
    const auto& lights = RenderRegistry::Get().lights.items();
    return lights.empty() ? nullptr : lights.front();
}

}  // namespace Engine
