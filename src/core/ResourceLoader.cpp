#include "core/ResourceLoader.h"

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace TorvaneArcadeRacing::Tools {

void ResourceLoader::InstantiateFromResources(const std::string& resourcePath, LoadCallback onComplete) {
    if (!StartSequence(LoadAndInstantiate(resourcePath, std::move(onComplete))))
        Engine::Log::Error("InstantiateFromResources('" + resourcePath +
                           "'): the loader is inactive; enable its object first");
}

Engine::Sequence ResourceLoader::LoadAndInstantiate(std::string resourcePath, LoadCallback onComplete) {
    // Templates are built from code, so a load has nothing to read: it completes on the next
    // frame, which keeps callers from depending on a same-frame answer.
    co_await Engine::NextFrame();
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::GameObject* instance = rt ? rt->InstantiateTemplate(resourcePath) : nullptr;
    if (!instance) Engine::Log::Warning("No resource template at '" + resourcePath + "'");
    if (onComplete) onComplete(instance);
}

void ResourceLoader::UnloadResources() {
    // Nothing is cached between loads: every copy is built afresh and owned by its scene.
}

}  // namespace TorvaneArcadeRacing::Tools
