/*
 * Keeps the registry's light list in step with which lights are enabled, through the component
 * callbacks.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/GameObject.h"

namespace Engine {

void Light::OnEnable() {
    RenderRegistry::Get().lights.Add(this);
}
void Light::OnDisable() {
    RenderRegistry::Get().lights.Remove(this);
}

}  // namespace Engine
