/*
 * Chooses which profile drives post-processing by scanning the registry, which holds only enabled
 * volumes; one that is not global or has no profile is passed over.
 */
#include "platform/render/PostProcessVolume.h"

#include "platform/render/RenderRegistry.h"

namespace Engine {

PostProcessVolume* PostProcessVolume::ActiveVolume() {
    for (PostProcessVolume* v : RenderRegistry::Get().volumes.items())
        if (v->isGlobal && v->profile) return v;
    return nullptr;
}

void PostProcessVolume::OnEnable() {
    RenderRegistry::Get().volumes.Add(this);
}
void PostProcessVolume::OnDisable() {
    RenderRegistry::Get().volumes.Remove(this);
}

}  // namespace Engine
