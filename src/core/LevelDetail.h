#pragma once
// One entry of the level play order: a theme and a track number within it.

#include <cstdint>

struct LevelDetail {
    int32_t themeCount = 0;  // theme index
    int32_t levelCount = 0;  // track number within the theme, as in "Track_<n>"

    bool operator==(const LevelDetail&) const = default;
};
