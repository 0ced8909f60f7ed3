#pragma once
// Post-processing settings: a profile holds at most one override of each effect, and a global
// volume applies its profile to every screen camera.

#include "platform/math/Math.h"

#include <memory>
#include <optional>
#include <type_traits>

namespace Engine {

// Blur along the screen motion of each pixel caused by the camera's own movement.
struct MotionBlur {
    bool active = true;
    float intensity = 0.5f;  // 0..1: fraction of the frame's motion that is smeared
};

struct Vignette {
    bool active = true;
    float intensity = 0.3f;  // 0..1: darkening at the corners
    float smoothness = 0.45f;
    Color color = Color(0, 0, 0, 1);
};

class PostProcessProfile {
public:
    static std::shared_ptr<PostProcessProfile> Create() { return std::make_shared<PostProcessProfile>(); }

    // The override of that effect, or nullptr when the profile has none.
    template <class T>
    T* TryGet() {
        auto& slot = Slot<T>();
        return slot ? &*slot : nullptr;
    }
    template <class T>
    T& Add() {
        auto& slot = Slot<T>();
        if (!slot) slot.emplace();
        return *slot;
    }
    template <class T>
    void Remove() {
        Slot<T>().reset();
    }

private:
    template <class T>
    std::optional<T>& Slot() {
        if constexpr (std::is_same_v<T, MotionBlur>)
            return motionBlur_;
        else {
            static_assert(std::is_same_v<T, Vignette>, "PostProcessProfile knows MotionBlur and Vignette");
            return vignette_;
        }
    }
    std::optional<MotionBlur> motionBlur_;
    std::optional<Vignette> vignette_;
};

using PostProcessProfilePtr = std::shared_ptr<PostProcessProfile>;

}  // namespace Engine
