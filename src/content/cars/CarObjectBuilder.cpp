/*
 * Creates one car's objects in a single pass over the model's nodes. `objects` grows in step with
 * model.nodes, so a node's parent index finds the parent's object there directly.
 */
#include "content/cars/CarObjectBuilder.h"

#include "platform/log/Log.h"

#include <vector>

namespace Content::Cars {

Engine::GameObject* CarObjectBuilder::BuildCarObject(const CarModel& model, Engine::Transform* parent,
                                                     const Attacher& attach) {
    Engine::GameObject* root = parent ? Engine::GameObject::CreateChild(*parent, model.name)
                                      : Engine::GameObject::Create(model.name);
    std::vector<Engine::GameObject*> objects;
    objects.reserve(model.nodes.size());
    for (const CarNode& node : model.nodes) {
        // A negative parent means the root. With two objects made so far only 0 and 1 can be used,
        // so node 2 naming itself or node 5 also goes under the root.
        const bool parentKnown = node.parent >= 0 && static_cast<size_t>(node.parent) < objects.size();
        if (node.parent >= 0 && !parentKnown)
            Engine::Log::Warning("Car node '" + node.name + "' of " + model.name +
                                 " names a parent that comes after it; placed under the root instead");
        Engine::Transform& under =
            parentKnown ? objects[static_cast<size_t>(node.parent)]->transform() : root->transform();
        Engine::GameObject* object = Engine::GameObject::CreateChild(under, node.name);
        object->transform().SetLocalPosition(node.localPosition);
        object->transform().SetLocalRotation(node.localRotation);
        objects.push_back(object);
        // Calling an empty std::function throws, hence the test.
        if (attach) attach(*object, model, node);
    }
    return root;
}

}  // namespace Content::Cars
