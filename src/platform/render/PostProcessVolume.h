#pragma once
// Applies a post-processing profile to the screen cameras while enabled (the first enabled
// global volume wins).

#include "platform/render/PostProcessProfile.h"
#include "platform/scene/Component.h"

namespace Engine {

class PostProcessVolume final : public Component {
public:
    PostProcessVolume() = default;
    explicit PostProcessVolume(PostProcessProfilePtr p) : profile(std::move(p)) {}

    PostProcessProfilePtr profile;
    bool isGlobal = true;
    float weight = 1.0f;  // 0..1, scales every effect's intensity

    // The first enabled global volume with a profile, or nullptr.
    static PostProcessVolume* ActiveVolume();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
