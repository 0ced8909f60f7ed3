// Track files: any text gives a checked track or its errors, never a crash or a hang.
#include "FuzzFile.h"
#include "content/track/TrackData.h"
#include "platform/log/Log.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog quiet;
    const auto result = TorvaneArcadeRacing::Content::ParseTrackData(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!result.ok() && result.errors.empty()) std::abort();
    return 0;
}
