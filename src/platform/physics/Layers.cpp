/*
 * Keeps one process-wide table of layer names, indexed by layer number, and builds bit masks from
 * those names. Define writes the table, and the lookups and LayerMask::GetMask read it, so a name
 * must be defined before a mask uses it. An empty string marks an unnamed layer.
 */
#include "platform/physics/Layers.h"

#include "platform/log/Log.h"

#include <array>

namespace Engine {
namespace {

std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[Layers::Default] = "Default";
        n[Layers::TransparentFX] = "TransparentFX";
        n[Layers::IgnoreRaycast] = "Ignore Raycast";
        n[Layers::Water] = "Water";
        n[Layers::UI] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

bool Layers::Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= Count) {
        Log::Error("Layers::Define: layer " + std::to_string(layer) + " is out of range 0..31");
        return false;
    }
    int existing = NameToLayer(name);
    // Naming a layer again with its own name passes, and an empty name skips the duplicate check
    // and clears the slot.
    if (!name.empty() && existing >= 0 && existing != layer) {
        Log::Error("Layers::Define: the name '" + std::string(name) + "' already names layer " +
                   std::to_string(existing));
        return false;
    }
    Names()[layer] = std::string(name);
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Without this test an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < Count; ++i)
        if (names[i] == name) return i;
    return -1;
}

// The reference points into the table, so a later Define on that layer changes what it shows.
const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= Count) return none;
    return Names()[layer];
}

void Layers::ResetToBuiltIn() {
    auto& names = Names();
    for (int i = 0; i < Count; ++i)
        if (i != Default && i != TransparentFX && i != IgnoreRaycast && i != Water && i != UI)
            names[i].clear();
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int bits = 0;
    for (std::string_view name : names) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask::GetMask: no layer is named '" + std::string(name) +
                         "'; define it first");
            continue;
        }
        // Layers 3 and 5 give 8 | 32 = 40. Unknown names are skipped, so a list with no known name
        // yields an empty mask.
        bits |= 1 << layer;
    }
    return LayerMask(bits);
}

}  // namespace Engine
