/*
 * Numbers GL contexts from a counter that ending a context does not reset, so old numbers never
 * match a new context.
 */
#include "platform/render/RenderSurface.h"

namespace Engine {
namespace {
uint64_t gLastGeneration = 0;
uint64_t gCurrentGeneration = 0;
}  // namespace

uint64_t RenderSurface::contextGeneration() {
    return gCurrentGeneration;
}
void RenderSurface::BeginContext() {
    gCurrentGeneration = ++gLastGeneration;
}
void RenderSurface::EndContext() {
    gCurrentGeneration = 0;
}

}  // namespace Engine
