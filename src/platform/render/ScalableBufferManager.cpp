/*
 * Holds one process-wide pair of scale factors, both starting at full size; each is clamped
 * separately, so 0.05 is stored as 0.1.
 */
#include "platform/render/ScalableBufferManager.h"

#include <algorithm>

namespace Engine {
namespace {
float gWidth = 1.0f;
float gHeight = 1.0f;
}  // namespace

void ScalableBufferManager::ResizeBuffers(float widthScale, float heightScale) {
    gWidth = std::clamp(widthScale, 0.1f, 1.0f);
    gHeight = std::clamp(heightScale, 0.1f, 1.0f);
}
float ScalableBufferManager::widthScaleFactor() {
    return gWidth;
}
float ScalableBufferManager::heightScaleFactor() {
    return gHeight;
}

}  // namespace Engine
