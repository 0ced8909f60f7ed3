#pragma once
// Turns a car model into its tree of game objects: one object per node, named and placed as the
// model says. What a node carries beyond its placement (mesh renderers with the slot materials,
// particle systems, trails, the underbody trigger) is attached by the caller's `attach`, once per
// node in parent-first order, so that this stays the one place where a model becomes objects.

#include "content/cars/CarModel.h"
#include "platform/scene/GameObject.h"

#include <functional>

namespace Content::Cars {

class CarObjectBuilder {
public:
    using Attacher =
        std::function<void(Engine::GameObject& object, const CarModel& model, const CarNode& node)>;

    // The root is named after the model ("Car_3", "BotCar_7") and sits at the origin of `parent`,
    // or at the root of the active scene without one.
    static Engine::GameObject* BuildCarObject(const CarModel& model, Engine::Transform* parent = nullptr,
                                              const Attacher& attach = {});
};

}  // namespace Content::Cars
