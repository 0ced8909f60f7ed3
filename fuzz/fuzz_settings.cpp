// The settings file (backend address, ad unit ids): any file gives values or defaults, no crash.
#include "FuzzFile.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog quiet;
    const auto& file = FuzzFile("settings.json");
    WriteFuzzFile(file, data, size);
    Engine::Settings::UseFile(file);
    Engine::Settings::Get(Engine::SettingKeys::BackendUrl);
    Engine::Settings::GetBool(Engine::SettingKeys::InternetReachable, true);
    Engine::Settings::Has(Engine::SettingKeys::ApiKey);
    return 0;
}
