/*
 * Hands out context generations: BeginContext takes the next number from a counter that EndContext
 * leaves alone, so begin, end, begin yields 1, 0, 2 and older numbers stay stale.
 */
#include "platform/render/RenderSurface.h"

namespace Engine {
namespace {
uint64_t gLastGeneration = 0;
uint64_t gCurrentGeneration = 0;
bool gDropCpuCopies = false;
}  // namespace

uint64_t RenderSurface::contextGeneration() {
    return gCurrentGeneration;
}
void RenderSurface::SetDropCpuCopiesAfterUpload(bool drop) {
    gDropCpuCopies = drop;
}
bool RenderSurface::dropCpuCopiesAfterUpload() {
    return gDropCpuCopies;
}
void RenderSurface::BeginContext() {
    gCurrentGeneration = ++gLastGeneration;
}
void RenderSurface::EndContext() {
    gCurrentGeneration = 0;
}

}  // namespace Engine
