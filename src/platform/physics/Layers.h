#pragma once
// Named layers 0..31 and masks built from their names. A layer is one bit of a 32-bit mask; the
// physics filters contacts and queries with these bits.

#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;

    // Names a layer (game layers are 8..31 by habit). Returns false for an index out of range or
    // a name already used by another layer; the table is left as it was.
    static bool Define(int layer, std::string_view name);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index out of range.
    static const std::string& LayerToName(int layer);
    // Back to the built-in names only.
    static void ResetToBuiltIn();
};

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0;
    }

    // Unknown names are skipped with a warning, so a typo cannot widen the mask.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static int NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }
    static const std::string& LayerToName(int layer) { return Layers::LayerToName(layer); }
};

}  // namespace Engine
