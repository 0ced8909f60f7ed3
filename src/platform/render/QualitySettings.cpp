#include "platform/render/QualitySettings.h"

namespace Engine {
namespace {
int gLevel = 1;
}

const std::vector<QualityLevel>& QualitySettings::levels() {
    // Render scales chosen so llvmpipe and weak phones keep a playable frame at level 0 while
    // level 2 is pixel-exact; shadows only at level 2 because the game shows the cars'
    // shadow-casting meshes there only.
    static const std::vector<QualityLevel> levels{
        {"Low", 0.6f, false, 0, 0.0f, 4, false},
        {"Medium", 0.85f, false, 0, 0.0f, 6, true},
        {"High", 1.0f, true, 2048, 80.0f, 8, true},
    };
    return levels;
}

int QualitySettings::count() {
    return int(levels().size());
}
int QualitySettings::GetQualityLevel() {
    return gLevel;
}

void QualitySettings::SetQualityLevel(int level, bool) {
    if (level < 0 || level >= count()) return;
    gLevel = level;
}

const QualityLevel& QualitySettings::current() {
    return levels()[size_t(gLevel)];
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : levels()) out.push_back(l.name);
    return out;
}

}  // namespace Engine
