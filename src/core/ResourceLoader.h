#pragma once
// Loads an object template from the packaged resources without blocking and hands back a
// fresh copy. Lives on the registry's object, so it survives scene loads.

#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

#include <functional>
#include <string>

namespace Engine {
class GameObject;
}

namespace TorvaneArcadeRacing::Tools {

class ResourceLoader : public Engine::Component {
public:
    // Called with the new instance, or with nullptr when no template exists at the path. The
    // pointer is valid for the call; keep a Ref<GameObject> to hold on to it.
    using LoadCallback = std::function<void(Engine::GameObject*)>;

    // Returns at once; `onComplete` runs exactly once, a frame or more later, on the main thread.
    void InstantiateFromResources(const std::string& resourcePath, LoadCallback onComplete);
    // Releases loaded resources that nothing uses any more.
    void UnloadResources();

private:
    Engine::Sequence LoadAndInstantiate(std::string resourcePath, LoadCallback onComplete);
};

}  // namespace TorvaneArcadeRacing::Tools
