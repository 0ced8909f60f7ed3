#pragma once
// Car models and their uploaded meshes, built once per body and shared by every instance: six
// cars on a grid (or the garage's showroom) draw from the same vertex buffers.

#include "content/cars/CarModel.h"
#include "platform/render/Mesh.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Content::Visuals {

class CarBodyCache {
public:
    static CarBodyCache& Instance();

    // The model for "Cars/Car_n" or "Bots/BotCar_n"; nullptr for any other path.
    const Cars::CarModel* Model(std::string_view resourcePath);
    // The mesh `index` of that model, made once.
    Engine::MeshPtr MeshOf(const Cars::CarModel& model, int index);

    void Clear();

private:
    struct Entry {
        Cars::CarModel model;
        std::vector<Engine::MeshPtr> meshes;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace Content::Visuals
