/*
 * Registers enabled mesh renderers and looks the mesh up afresh on each call, so replacing the
 * MeshFilter's mesh shows at the next lookup.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/RenderRegistry.h"

namespace Engine {

Mesh* MeshRenderer::mesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

void MeshRenderer::OnEnable() {
    RenderRegistry::Get().meshRenderers.Add(this);
}
void MeshRenderer::OnDisable() {
    RenderRegistry::Get().meshRenderers.Remove(this);
}

}  // namespace Engine
