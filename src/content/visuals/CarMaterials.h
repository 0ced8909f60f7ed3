#pragma once
// The materials car bodies are drawn with. Player cars share one paint ("skin") and one rim
// material, so one change repaints the player's car in the race and in the garage at once; each
// bot body gets its own paint. Every other slot (tyres, glass, lights...) is shared per model.
//
// The registry outlives scenes: materials are plain data and the GPU side is made on first use.

#include "content/cars/CarModel.h"
#include "platform/render/Material.h"

#include <map>
#include <string>
#include <string_view>

namespace TorvaneArcadeRacing::Singletons {
class GameDataManager;
}

namespace Content::Visuals {

class CarMaterials {
public:
    static CarMaterials& Instance();

    // The paint and rim shared by every player car.
    const Engine::MaterialPtr& skinMaterial() const { return skin_; }
    const Engine::MaterialPtr& rimMaterial() const { return rim_; }

    // Repaints every player car: base colour, metallic and smoothness of the shared paint.
    void SetSkinColor(const Engine::Color& color, float metallic, float smoothness);
    void SetRimColor(const Engine::Color& color, float metallic, float smoothness);

    // The material for `slot` on `model`: the shared paint or rim for a player car, the bot's own
    // paint, and otherwise one material per model and slot built from its default look.
    Engine::MaterialPtr MaterialFor(const Cars::CarModel& model, std::string_view slot);

    // Drops every cached material and makes new shared paints (tests).
    void Reset();

    static Engine::MaterialPtr MakeMaterial(const Cars::CarMaterialLook& look, std::string name);

private:
    CarMaterials();
    void MakeSharedPaints();

    Engine::MaterialPtr skin_;
    Engine::MaterialPtr rim_;
    std::map<std::string, Engine::MaterialPtr, std::less<>> bySlot_;  // "<model>/<slot>"
};

// Hands the shared paint and rim to the progress owner, through which the race and the garage
// repaint the player's cars.
void ShareCarPaints(TorvaneArcadeRacing::Singletons::GameDataManager& data);

}  // namespace Content::Visuals
