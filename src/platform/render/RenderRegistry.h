#pragma once
// The render-side objects that are currently enabled and active, in the order they were
// enabled. Components add themselves in OnEnable and leave in OnDisable, so the renderer never
// sees a disabled or destroyed one. Internal to the render service.

#include <algorithm>
#include <vector>

namespace Engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class PostProcessVolume;

template <class T>
class RenderList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void Remove(T* item) { std::erase(items_, item); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

struct RenderRegistry {
    RenderList<Camera> cameras;
    RenderList<Light> lights;
    RenderList<MeshRenderer> meshRenderers;
    RenderList<ParticleSystem> particleSystems;
    RenderList<TrailRenderer> trails;
    RenderList<PostProcessVolume> volumes;

    static RenderRegistry& Get();
};

}  // namespace Engine
