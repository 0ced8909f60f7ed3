#pragma once
// The track authoring language: a short description of straights, curves, hills, kickers,
// gap jumps, width changes, banks and barriers, driven like a turtle from the origin heading
// along +z, turned into the track JSON the game loads (assets/tracks/README.md). The language
// is described in tools/trackgen/README.md.

#include <string>
#include <string_view>
#include <vector>

namespace TrackGen {

struct GenerateResult {
    std::string json;                 // the track file's text; empty when there are errors
    std::vector<std::string> errors;  // each names the source and line ("Track_1.track:12: ...")
    bool ok() const { return errors.empty(); }
};

// Never throws. `sourceName` prefixes the messages. The output is checked by reading it back
// with the game's own track loader and validator, so a description that generates is one the
// game accepts.
GenerateResult Generate(std::string_view description, std::string_view sourceName);

}  // namespace TrackGen
