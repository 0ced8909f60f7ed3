/*
 * Holds the one registry shared by the whole process, built at first use.
 */
#include "platform/render/RenderRegistry.h"

namespace Engine {

RenderRegistry& RenderRegistry::Get() {
    static RenderRegistry registry;
    return registry;
}

}  // namespace Engine
