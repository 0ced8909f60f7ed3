// The settings store: any file must load without a crash, keep the file aside or use it, and a
// store that could write must read back exactly what it saved.
#include "FuzzFile.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog quiet;
    const auto& file = FuzzFile("prefs.json");
    WriteFuzzFile(file, data, size);
    Engine::KeyValueStore store(file);
    store.GetInt("MusicOn", 1);
    store.GetString("Timer_DAILY_REWARD", "0");
    store.SetInt("Probe", 7);
    if (store.Save()) {
        Engine::KeyValueStore again(file);
        if (again.GetInt("Probe") != 7) std::abort();
    }
    return 0;
}
