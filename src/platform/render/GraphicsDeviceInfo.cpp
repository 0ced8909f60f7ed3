/*
 * Holds one process-wide record, created on the first Current() call.
 */
#include "platform/render/GraphicsDeviceInfo.h"

namespace Engine {

GraphicsDeviceInfo& GraphicsDeviceInfo::Current() {
    static GraphicsDeviceInfo info;
    return info;
}

}  // namespace Engine
