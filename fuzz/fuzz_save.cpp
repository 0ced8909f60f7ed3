// The save file: any text parses to a record or to a reason, and a record the game would write
// reads back as the same record.
#include "core/GameProgressData.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto record = GameProgressData::FromJsonText(text, error);
    if (!record) {
        if (error.empty()) std::abort();
        return 0;
    }
    // A record read without its nested lists is written with empty ones; compare what is written.
    const std::string written = record->ToJsonText();
    auto again = GameProgressData::FromJsonText(written, error);
    if (!again || again->ToJsonText() != written) std::abort();
    return 0;
}
